/*
 * Runs CopyCalibration on files in a scratch folder, between car files and calibration libraries,
 * and compares what is on disk afterwards. Each test starts from two car files whose calibration
 * slots all differ, and writes the libraries it needs. A copy takes a source end, a destination
 * end and a selection: source indices, a flag for the many mode, and that mode's target indices.
 * Without the flag, channels and library entries are paired by name; with it, one source goes to
 * the listed targets whatever their names.
 */
#include "config/mainwindow/calibration_copy.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/mainwindow/library_files.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "shared/car_files.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace config::mainwindow;
using shared::CarConfig;

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& path) {
    return platform::readFile(path.string()).value();
}

void setCal(CarConfig& record, std::size_t channel, float zero, std::int16_t raw) {
    auto& cal = record.AnalogCalibrations[channel];
    cal.CalMethod = 1;
    cal.ZeroOffset = zero;
    cal.RawPoints[12] = raw;
    platform::storeText(cal.Reserved, "ZZ");
}

class CalibrationCopy : public ::testing::Test {
protected:
    void SetUp() override {
        writeCar(1, {{3, "Oil Press"}, {4, "Fuel Press"}, {5, "Oil Press"}});
        writeCar(2, {{6, "Oil Press"}, {8, "Water Temp"}});
    }
    void writeCar(int n, std::vector<std::pair<std::size_t, std::string>> names) {
        testdata::CarFileWriter writer;
        for (const auto& [channel, name] : names) writer.tagId(channel, name);
        writer.edit([n](CarConfig& r) {
            // The values encode car and slot: car 1 channel 3 gets offset 103 and raw 1003, car 2
            // channel 8 gets 208 and 2008. No two slots of the two cars match, so a copy from the
            // wrong slot shows. The raw value must fit 16 bits, which holds for n up to 32.
            for (std::size_t k = 0; k < 64; ++k) setCal(r, k, float(n * 100 + k), std::int16_t(n * 1000 + k));
        });
        ASSERT_TRUE(writer.write(car(n)).ok());
    }
    std::filesystem::path car(int n) const { return shared::carFilePath(dir.path(), n); }
    // Reads the file anew on each call, so a record taken before a copy stays a snapshot of the
    // old state.
    CarConfig record(int n) const { return CarConfig::fromBytes(fileBytes(car(n))).value(); }
    CopyEnd carEnd(int n) const { return {CopyEnd::Type::Car, n, {}}; }
    CopyEnd libEnd(const char* name) const { return {CopyEnd::Type::Library, 0, dir.path() / name}; }
    CalLibrary library(const char* name) const { return readCalLibrary(dir.path() / name).value(); }
    void newLibrary(const char* name, std::vector<CalLibraryEntry> entries) {
        CalLibrary lib{LibraryHeader::make(LibraryKind::Calibration, "8.0.22", "c"), std::move(entries), {}};
        ASSERT_TRUE(writeCalLibrary(dir.path() / name, lib).ok());
    }
    // Fills the whole calibration with one byte, so checking byte 0 tells which entry it came
    // from. The 'r' in Reserved marks entries that were there before the copy: replaced ones keep
    // it, appended ones hold blanks.
    static CalLibraryEntry entry(std::string_view name, std::uint8_t fill, std::int16_t channel = 0) {
        CalLibraryEntry e;
        platform::storeText(e.Name, name);
        e.Calibration.fill(fill);
        e.ChannelNumber = channel;
        e.Reserved.fill('r');
        return e;
    }

    test_support::ScratchDir dir;
};

TEST_F(CalibrationCopy, OneChannelIntoManyOfTheSameCarChangesOnlyThoseChannels) {
    const auto before = record(1);
    ASSERT_TRUE(CopyCalibration(dir.path(), carEnd(1), carEnd(1), {{3}, true, {7, 9}}).ok());
    // The expected image is the old record with slot 3's bytes laid over slots 7 and 9; comparing
    // whole files then catches a change to any other byte.
    auto expected = before;
    for (std::size_t t : {7, 9}) {
        setCalibrationBytes(expected.AnalogCalibrations[t], calibrationBytesOf(before.AnalogCalibrations[3]));
    }
    EXPECT_EQ(fileBytes(car(1)), expected.toBytes());
    EXPECT_EQ(platform::fetchText(record(1).AnalogCalibrations[7].Reserved), "ZZ");
    // Without the many mode a car onto itself is refused.
    auto refused = CopyCalibration(dir.path(), carEnd(1), carEnd(1), {{3}, false, {}});
    EXPECT_EQ(refused.message(), kSameSourceText);
}

TEST_F(CalibrationCopy, SavingIntoALibraryReplacesTheFirstOfTheNameOrAppends) {
    newLibrary("C.LIB", {entry("Oil Press", 1, 40), entry("Oil Press", 2, 41)});
    // Channels 3 and 5 are both "Oil Press": the first replaces entry 0 twice (appended entries
    // are not searched, but entry 0 is); channel 4 is new and appended.
    ASSERT_TRUE(CopyCalibration(dir.path(), carEnd(1), libEnd("C.LIB"), {{3, 4, 5}, false, {}}).ok());
    const auto lib = library("C.LIB");
    ASSERT_EQ(lib.Entries.size(), 3u);
    const auto source = record(1);
    // Channel 3 was written here first and channel 5 over it, so the last selected channel of a
    // name wins.
    EXPECT_EQ(lib.Entries[0].Calibration, calibrationBytesOf(source.AnalogCalibrations[5]));
    EXPECT_EQ(lib.Entries[0].ChannelNumber, 5);
    EXPECT_EQ(lib.Entries[0].Reserved[0], 'r');
    // The second "Oil Press" still holds its fill of 2: only the first match is replaced.
    EXPECT_EQ(lib.Entries[1].Calibration[0], 2);
    EXPECT_EQ(lib.Entries[2].name(), "Fuel Press");
    EXPECT_EQ(lib.Entries[2].ChannelNumber, 4);
    EXPECT_EQ(lib.Entries[2].Calibration, calibrationBytesOf(source.AnalogCalibrations[4]));
    // Each entry takes 244 bytes on top of a fixed 128: 128 + 732 = 860.
    EXPECT_EQ(fileBytes(dir.path() / "C.LIB").size(), 128u + 3 * 244u);
}

TEST_F(CalibrationCopy, TwoNewChannelsOfOneNameBecomeTwoEntries) {
    newLibrary("E.LIB", {});
    // The library starts empty, so neither channel finds its name. Channel 5 is not matched
    // against the entry just appended for channel 3, and both are kept.
    ASSERT_TRUE(CopyCalibration(dir.path(), carEnd(1), libEnd("E.LIB"), {{3, 5}, false, {}}).ok());
    const auto lib = library("E.LIB");
    ASSERT_EQ(lib.Entries.size(), 2u);
    EXPECT_EQ(lib.Entries[0].ChannelNumber, 3);
    EXPECT_EQ(lib.Entries[1].ChannelNumber, 5);
    EXPECT_EQ(lib.Entries[1].Reserved[0], ' ');
}

TEST_F(CalibrationCopy, LoadingFromALibraryMatchesChannelNames) {
    newLibrary("C.LIB", {entry("Oil Press", 7), entry("Nothing Here", 8), entry("oil press", 9)});
    const auto before = record(2);
    // Entry 0 matches channel 6 of car 2. Entry 1 matches no channel and is passed over without an
    // error. Entry 2 differs from "Oil Press" only in case; were case ignored, its 9s would be
    // aimed at channel 6 too.
    ASSERT_TRUE(CopyCalibration(dir.path(), libEnd("C.LIB"), carEnd(2), {{0, 1, 2}, false, {}}).ok());
    auto expected = before;
    CalibrationBytes seven{};
    seven.fill(7);
    setCalibrationBytes(expected.AnalogCalibrations[6], seven);
    EXPECT_EQ(fileBytes(car(2)), expected.toBytes());
}

TEST_F(CalibrationCopy, ManyEntriesOfOneLibraryKeepTheirNames) {
    newLibrary("C.LIB", {entry("A", 1, 10), entry("B", 2, 11), entry("C", 3, 12)});
    EXPECT_EQ(CopyCalibration(dir.path(), libEnd("C.LIB"), libEnd("C.LIB"), {{0}, false, {}}).message(),
              kSameSourceText);
    ASSERT_TRUE(CopyCalibration(dir.path(), libEnd("C.LIB"), libEnd("C.LIB"), {{0}, true, {1, 2}}).ok());
    const auto lib = library("C.LIB");
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(lib.Entries[k].Calibration[0], 1) << k;
    EXPECT_EQ(lib.Entries[2].name(), "C");
    EXPECT_EQ(lib.Entries[2].ChannelNumber, 12);

    // Car channel into library entries: they keep name, number and reserved text.
    ASSERT_TRUE(CopyCalibration(dir.path(), carEnd(2), libEnd("C.LIB"), {{8}, true, {1}}).ok());
    const auto after = library("C.LIB");
    // Unlike a save by name, "Water Temp" goes to the index given, over an entry called "B", and
    // does not rename it.
    EXPECT_EQ(after.Entries[1].Calibration, calibrationBytesOf(record(2).AnalogCalibrations[8]));
    EXPECT_EQ(after.Entries[1].name(), "B");
    EXPECT_EQ(after.Entries[1].Reserved[0], 'r');
}

TEST_F(CalibrationCopy, EntriesBeyondThe134thAreFoundAndReplaced) {
    std::vector<CalLibraryEntry> entries;
    // Spare 0 to Spare 138 take indices 0 to 138, which puts "Water Temp" at index 139, the 140th
    // entry.
    for (int k = 0; k < 139; ++k) entries.push_back(entry("Spare " + std::to_string(k), 0));
    entries.push_back(entry("Water Temp", 5));
    newLibrary("BIG.LIB", entries);
    ASSERT_TRUE(CopyCalibration(dir.path(), carEnd(2), libEnd("BIG.LIB"), {{8}, false, {}}).ok());
    const auto lib = library("BIG.LIB");
    // Still 140: had the search stopped short of the last entry, the channel would have been
    // appended as a 141st.
    ASSERT_EQ(lib.Entries.size(), 140u);
    EXPECT_EQ(lib.Entries[139].Calibration, calibrationBytesOf(record(2).AnalogCalibrations[8]));
    // And back into car 1, which has no such channel: nothing changes there.
    const auto before = fileBytes(car(1));
    ASSERT_TRUE(CopyCalibration(dir.path(), libEnd("BIG.LIB"), carEnd(1), {{139}, false, {}}).ok());
    EXPECT_EQ(fileBytes(car(1)), before);
}

TEST_F(CalibrationCopy, FailuresAreReportedAndLeaveTheDestination) {
    newLibrary("C.LIB", {entry("Oil Press", 1)});
    auto raw = fileBytes(dir.path() / "C.LIB");
    // One entry makes 128 + 244 = 372 bytes; cutting 10 leaves 362, so the entry is incomplete.
    raw.resize(raw.size() - 10);
    ASSERT_TRUE(platform::writeFileAtomically((dir.path() / "CUT.LIB").string(), raw).ok());
    const auto before = fileBytes(car(2));
    auto copied = CopyCalibration(dir.path(), libEnd("CUT.LIB"), carEnd(2), {{0}, false, {}});
    ASSERT_FALSE(copied.ok());
    EXPECT_NE(copied.message().find("CUT.LIB"), std::string::npos);
    EXPECT_EQ(fileBytes(car(2)), before);

    copied = CopyCalibration(dir.path(), carEnd(1), libEnd("MISSING.LIB"), {{3}, false, {}});
    EXPECT_EQ(copied.message(), kNoDestinationLibraryText);
    // No car 9 was written, so reading the source fails, and the message must name that file.
    copied = CopyCalibration(dir.path(), carEnd(9), carEnd(2), {{3}, false, {}});
    ASSERT_FALSE(copied.ok());
    EXPECT_NE(copied.message().find("@LCU9"), std::string::npos);
}

}  // namespace
