#include "shared/car_files.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testsupport/answered_boxes.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/held_save.h"
#include "tools/testsupport/save_race.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

constexpr const char* kVersion = "8.1.0";

Bytes fileBytes(const fs::path& path) {
    auto bytes = platform::readFile(path.string());
    EXPECT_TRUE(bytes.ok()) << bytes.message();
    return bytes.ok() ? bytes.value() : Bytes{};
}

shared::CarConfig readCar(const fs::path& path) {
    return shared::CarConfig::fromBytes(fileBytes(path)).value();
}

void putFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A car as the logger left it in a data file header: logging state and head words set.
testdata::CarFileWriter loggedCar() {
    return std::move(testdata::CarFileWriter()
                         .names("Driver A", "Track B", "Car C")
                         .channel({20, 3, 2, 100})
                         .beacons({1000, 61000, 121000})
                         .edit([](shared::CarConfig& c) {
                             c.HeadWord00 = 0x1234;
                             c.MemorySizeCode = 8;
                             c.LoggerSerial = 4711;
                             c.LoggerClock = 600;
                             c.HeadWord08 = 3;
                             c.HeadWords0A = {1, 2, 3};
                             c.HeadWord10 = 0x5555;
                             c.LoggedTime = 180000;
                             c.StateLong44 = 9;
                             c.WrapCount = 2;
                             c.SessionNumber = 4;
                             c.OutingNumber = 5;
                             c.LapNumber = 6;
                             c.WrapTime = 1000;
                             c.StateWord78 = 7;
                             c.LoggerCounters[0] = 11;
                             c.PaceLaps = 2;
                             c.EngineLogbookTotals[0] = 99;
                         }));
}

class CarFiles : public ::testing::Test {
protected:
    test_support::ScratchDir dir;
    fs::path setup() const { return dir.path(); }
    fs::path carFile(int n) const { return dir.path() / shared::carFileName(n); }
};

TEST_F(CarFiles, SaveStampsMagicVersionAndResetsTheLoggingState) {
    ASSERT_TRUE(loggedCar().write(carFile(1)).ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
    platform::storeText(store.record().Comment1, "Changed here");
    ASSERT_TRUE(store.SaveCarFile().ok());
    const Bytes first = fileBytes(carFile(1));
    ASSERT_EQ(first.size(), shared::CarConfig::kSize);

    const std::string magic(first.begin() + 0x100, first.begin() + 0x110);
    EXPECT_EQ(magic, "ZAQ LCU         ");
    const std::string version(first.begin() + 0x110, first.begin() + 0x118);
    EXPECT_EQ(version, "8.1.0   ");
    platform::ByteReader in(first);
    EXPECT_EQ(in.u16(), 0);  // HeadWord00
    EXPECT_EQ(in.u16(), 4);  // MemorySizeCode
    for (int i = 0; i < 6; ++i) EXPECT_EQ(in.u16(), 0) << "head word at " << 4 + 2 * i;
    EXPECT_EQ(in.u16(), 0x5555);  // the word at 0x10 is the logger's own
    for (std::size_t offset : {0x40u, 0x44u, 0x52u}) {
        EXPECT_EQ(platform::ByteReader(first, offset).i32(), 0) << offset;
    }
    for (std::size_t offset : {0x48u, 0x4Au, 0x4Cu, 0x4Eu, 0x50u, 0x78u}) {
        EXPECT_EQ(platform::ByteReader(first, offset).i16(), 0) << offset;
    }
    // Carried values and everything else stay.
    EXPECT_EQ(platform::ByteReader(first, 0x56).i32(), 11);
    EXPECT_EQ(platform::ByteReader(first, 0x7C).i16(), 2);
    EXPECT_EQ(platform::ByteReader(first, 0x80).i32(), 99);
    EXPECT_EQ(platform::ByteReader(first, 0x500).i32(), 1000);
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Driver A");

    ASSERT_TRUE(store.SaveCarFile().ok());
    EXPECT_EQ(fileBytes(carFile(1)), first);
}

// A car file that is there and cannot be used (a link to a share that is offline, a folder, a
// FIFO, bytes that are no car image, no permission) is never taken for a missing one: car 1's
// file is not copied over it, the load names it with the reason, and no save, dash precision
// or import of the program's own writes over it while it stays unusable. A confirmed save may.
// Once the file is back, the next load takes it and a save writes it.
TEST_F(CarFiles, ACarFileThereThatCannotBeUsedIsNamedAndNeverWrittenOverUnasked) {
    ASSERT_TRUE(testdata::CarFileWriter().names("One", "", "").write(carFile(1)).ok());
    const Bytes one = fileBytes(carFile(1));
    ASSERT_TRUE(loggedCar().write(carFile(2)).ok());
    const Bytes good = fileBytes(carFile(2));
    const fs::path stp = dir.path() / "setup.STP";
    ASSERT_TRUE(loggedCar().write(stp).ok());
    for (const auto& c : test_support::unusableFileForms()) {
        SCOPED_TRACE(c.name);
        const test_support::MadeFileForm made(carFile(2), c, good);
        if (!made) continue;
        shared::CarStore store(kVersion);
        ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
        const auto before = test_support::snapshotFolder(setup());

        const auto loaded = store.LoadCarFile(setup(), 2);
        EXPECT_FALSE(loaded.ok());
        EXPECT_NE(loaded.code(), platform::ErrorCode::NotFound) << loaded.message();
        EXPECT_NE(loaded.message().find(carFile(2).string()), std::string::npos) << loaded.message();
        EXPECT_TRUE(store.carFileState().isUnusable());
        EXPECT_FALSE(store.carFileState().reason.empty());
        EXPECT_EQ(platform::fetchText(store.record().DriverName), "One") << "the loaded record stays";

        EXPECT_EQ(store.SaveCarFile().code(), platform::ErrorCode::Refused);
        EXPECT_FALSE(store.SaveDashPrecision([](int) { return 1; }).ok());
        EXPECT_EQ(store.importSetupFile(stp).code(), platform::ErrorCode::Refused);
        const auto after = test_support::snapshotFolder(setup());
        EXPECT_TRUE(after == before) << test_support::snapshotDifference(before, after);

        test_support::restoreFile(carFile(2), good);  // the share is back, the file mended
        ASSERT_TRUE(store.LoadCarFile(setup(), 2).ok());
        EXPECT_TRUE(store.carFileState().isLoaded());
        EXPECT_EQ(platform::fetchText(store.record().DriverName), "Driver A");
        ASSERT_TRUE(store.SaveCarFile().ok());
        EXPECT_EQ(fileBytes(carFile(1)), one) << "car 1's file is never copied over it";
    }
}

// After a failed load the record in memory is still the previous car's while the path names the
// failed car: no car counts as loaded, and no save, confirmed or not, writes car 1's setup into
// car 3's file. Once car 3 loads, a confirmed save may replace its file after it changed.
TEST_F(CarFiles, ASaveAfterAFailedLoadNeverWritesAnotherCarsSetup) {
    ASSERT_TRUE(testdata::CarFileWriter().names("One", "", "").write(carFile(1)).ok());
    putFile(carFile(3), Bytes(100, 'x'));
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
    ASSERT_FALSE(store.LoadCarFile(setup(), 3).ok());
    EXPECT_FALSE(store.carLoaded());
    EXPECT_EQ(store.recordCar(), 1);
    EXPECT_EQ(store.currentCar(), 3);
    const auto before = test_support::snapshotFolder(setup());
    // Refused as the program's own write, and again with Yes to what the refusal named.
    for (platform::WriteIntent intent = platform::WriteIntent::Own;;) {
        const auto saved = store.SaveCarFile(intent);
        EXPECT_EQ(saved.code(), platform::ErrorCode::Refused);
        EXPECT_NE(saved.message().find(carFile(3).string()), std::string::npos) << saved.message();
        if (!intent.isOwn() || saved.ok()) break;
        intent = intent.confirming(saved.error());
        if (intent.isOwn()) break;
    }
    const auto after = test_support::snapshotFolder(setup());
    EXPECT_TRUE(after == before) << test_support::snapshotDifference(before, after);

    ASSERT_TRUE(testdata::CarFileWriter().names("Three", "", "").write(carFile(3)).ok());
    ASSERT_TRUE(store.LoadCarFile(setup(), 3).ok());
    platform::storeText(store.record().TrackName, "Changed here");
    putFile(carFile(3), Bytes(100, 'x'));  // another program left bytes of no car file there
    // Refused as the program's own write, and again with Yes to what the refusal named.
    for (platform::WriteIntent intent = platform::WriteIntent::Own;;) {
        const auto saved = store.SaveCarFile(intent);
        EXPECT_EQ(saved.code(), platform::ErrorCode::Refused);
        EXPECT_NE(saved.message().find("fewer than the"), std::string::npos) << saved.message();
        EXPECT_EQ(fileBytes(carFile(3)), Bytes(100, 'x'));
        if (!intent.isOwn() || saved.ok()) break;
        intent = intent.confirming(saved.error());
        if (intent.isOwn()) break;
    }
    // A car image again, with another field changed: the save writes its own field beside it.
    ASSERT_TRUE(testdata::CarFileWriter().names("Theirs", "", "").write(carFile(3)).ok());
    ASSERT_TRUE(store.SaveCarFile().ok());
    ASSERT_TRUE(store.LoadCarFile(setup(), 3).ok());
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Theirs");
    EXPECT_EQ(platform::fetchText(store.record().TrackName), "Changed here");
}

// A save writes the fields the record changed since the version read, over the file as it
// stands: another program's change to another field stands with nothing asked; the same field
// changed there too is refused, naming it, until a Yes confirms the value shown; and the version a
// save wrote is the one the next save goes over.
TEST_F(CarFiles, ASaveWritesOnlyTheFieldsItChanged) {
    ASSERT_TRUE(testdata::CarFileWriter().names("Mine", "", "").write(carFile(2)).ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 2).ok());
    ASSERT_TRUE(store.SaveCarFile().ok());
    ASSERT_TRUE(store.SaveCarFile().ok()) << "its own write is the version it goes over next";

    const auto theySet = [this](const char* driver) {
        auto record = shared::CarConfig::fromBytes(fileBytes(carFile(2))).value();
        platform::storeText(record.DriverName, driver);
        test_support::saveMeanwhile(carFile(2), record.toBytes());
    };
    theySet("Theirs");
    platform::storeText(store.record().TrackName, "Mine too");
    EXPECT_EQ(store.fieldsChangedBothSides().size(), 0u);
    ASSERT_TRUE(store.SaveCarFile().ok());
    EXPECT_EQ(platform::fetchText(readCar(carFile(2)).DriverName), "Theirs");
    EXPECT_EQ(platform::fetchText(readCar(carFile(2)).TrackName), "Mine too");

    theySet("Theirs again");
    const Bytes theirs = fileBytes(carFile(2));
    platform::storeText(store.record().DriverName, "Mine again");
    const auto both = store.fieldsChangedBothSides();
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].name, "car 2");
    EXPECT_EQ(both[0].field, "driver name");
    EXPECT_EQ(both[0].nowText, "Theirs again");
    EXPECT_EQ(both[0].windowText, "Mine again");
    const auto refused = store.SaveCarFile();
    EXPECT_EQ(refused.code(), platform::ErrorCode::Changed);
    EXPECT_NE(refused.message().find("driver name"), std::string::npos) << refused.message();
    EXPECT_EQ(fileBytes(carFile(2)), theirs);
    ASSERT_TRUE(store.SaveCarFile(platform::WriteIntent::Own.confirming(refused.error())).ok());
    EXPECT_EQ(platform::fetchText(readCar(carFile(2)).DriverName), "Mine again");
    EXPECT_EQ(platform::fetchText(readCar(carFile(2)).TrackName), "Mine too");
}

// A follow that meets another program's save running (its read refused as busy, met without
// waiting) has not read the file: it answers "not read", as every follow does, the record stays as
// it is, and the next look takes the save once it ended.
TEST_F(CarFiles, AFollowThatMeetsASaveRunningHasNotReadTheFile) {
    ASSERT_TRUE(testdata::CarFileWriter().names("Mine", "", "").write(carFile(2)).ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 2).ok());
    auto record = shared::CarConfig::fromBytes(fileBytes(carFile(2))).value();
    platform::storeText(record.DriverName, "Theirs");
    auto held = test_support::HeldSave::inPlace(carFile(2).string(), record.toBytes());
    ASSERT_TRUE(held);
    {
        const platform::NoWaitForOthers noWait;
        EXPECT_EQ(store.followCarFile(store.carFileNow()()), std::nullopt) << "not read";
    }
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Mine");
    ASSERT_TRUE(held->finish());
    EXPECT_EQ(store.followCarFile(store.carFileNow()()), std::optional<bool>(true));
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Theirs");
}

// A record holding a value kept unsaved (a window's settings the car file takes at its next save)
// did not follow another program's save at all: the program showed and saved its older values.
// Now it follows every other field; the kept field keeps its value and the value it was changed
// from, so a save asks when another program changed that field too.
TEST_F(CarFiles, ARecordHoldingAValueUnsavedFollowsEveryOtherField) {
    ASSERT_TRUE(testdata::CarFileWriter().names("Mine", "", "").write(carFile(2)).ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 2).ok());
    ASSERT_TRUE(store.SaveCarFile().ok());
    const auto theySet = [this](const char* driver, const char* track) {
        auto record = shared::CarConfig::fromBytes(fileBytes(carFile(2))).value();
        platform::storeText(record.DriverName, driver);
        if (track) platform::storeText(record.TrackName, track);
        test_support::saveMeanwhile(carFile(2), record.toBytes());
    };
    platform::storeText(store.record().TrackName, "Kept");
    theySet("Theirs", nullptr);
    EXPECT_EQ(store.followCarFile(store.carFileNow()()), std::optional<bool>(true));
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Theirs");
    EXPECT_EQ(platform::fetchText(store.record().TrackName), "Kept");
    EXPECT_TRUE(store.changedSinceRead());
    EXPECT_EQ(store.followCarFile(store.carFileNow()()), std::optional<bool>(false))
        << "nothing new to follow";

    // The kept field changed there too: the save asks, naming both values.
    theySet("Theirs again", "Their track");
    EXPECT_EQ(store.followCarFile(store.carFileNow()()), std::optional<bool>(true));
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Theirs again");
    EXPECT_EQ(platform::fetchText(store.record().TrackName), "Kept");
    const auto both = store.fieldsChangedBothSides();
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].field, "track name");
    EXPECT_EQ(both[0].nowText, "Their track");
    EXPECT_EQ(both[0].windowText, "Kept");
    EXPECT_EQ(store.SaveCarFile().code(), platform::ErrorCode::Changed);

    // Put back, the record is the file as it stands but for the field it kept, which is as read.
    store.revertToRead();
    EXPECT_FALSE(store.changedSinceRead());
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Theirs again");
    ASSERT_TRUE(store.SaveCarFile().ok());
    EXPECT_EQ(platform::fetchText(readCar(carFile(2)).TrackName), "Their track") << "nothing written";
}

// What a box shows and what its answer covers. A save of the current layout writes fields, so a
// box names the fields changed on both sides; one over a file read in part names the file. A window opens on
// the car as last loaded: a change another program made before, the file loaded again since, stays under the
// user's change to another field. A change made while the box is open is asked about again, and nothing is
// written until then. A Yes to a file read in part (an older layout converted in memory only) still asks
// about a change made to it meanwhile.
TEST_F(CarFiles, EachAnswerCoversExactlyWhatItsBoxShowed) {
    const auto theySave = [this](const char* driver) {
        ASSERT_TRUE(testdata::CarFileWriter().names(driver, "", "").write(carFile(2)).ok());
    };
    const struct {
        const char* name;
        std::function<void()> read;        // the file the program loads
        std::function<void()> meanwhile;   // another program's save before the user's
        bool loadAgain;                    // the program loads the file again before the window opens
        std::function<void()> whileAsked;  // another program's save while the first box is open
        std::vector<std::string> named;    // what the boxes name, none: no box
        std::size_t boxes;                 // at least
        const char* driver;                // in the end
    } cases[] = {
        {"changed before the window opened, the file loaded again since: kept",
         [&] { theySave("Mine"); },
         [&] { theySave("Theirs"); },
         true,
         {},
         {},
         0,
         "Theirs"},
        {"the field changed here changed again while the box is open: asked again",
         [&] { theySave("Mine"); },
         [&] { theySave("Theirs"); },
         false,
         [&] { theySave("Again"); },
         {"car 2, driver name"},
         2,
         "Mine too"},
        {"read in part, changed meanwhile: Yes to the part read asks about the change",
         [this] {
             Bytes old = testdata::oldCarImage("7.0.0");
             platform::ByteWriter(old, 0x900).i16(1);
             testdata::putOldLoggingEntry(old, 0, 12, 2, 3);
             putFile(carFile(2), old);
             putFile(shared::olderLayoutCopyPath(carFile(2)), Bytes(100, 0x41));
         },
         [this] {
             Bytes theirs = fileBytes(carFile(2));
             theirs.back() ^= 0x01;
             test_support::saveMeanwhile(carFile(2), theirs);
         },
         false,
         {},
         {"part read", "the file"},
         2,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.read();
        shared::CarStore store(kVersion);
        ASSERT_TRUE(store.LoadCarFile(setup(), 2).ok());
        c.meanwhile();
        if (c.loadAgain) {
            ASSERT_TRUE(store.LoadCarFile(setup(), 2).ok());
        }
        platform::storeText(store.record().TrackName, "Mine too");
        if (!c.named.empty() && c.named.front() == "car 2, driver name")
            platform::storeText(store.record().DriverName, "Mine too");
        const auto boxes = test_support::answerEveryBoxYes(
            carFile(2).string(),
            [&](const platform::WriteIntent& intent) { return store.SaveCarFile(intent); }, c.whileAsked);
        ASSERT_TRUE(boxes.last.ok()) << boxes.last.message();
        EXPECT_GE(boxes.shown.size(), c.boxes) << boxes.said();
        EXPECT_EQ(boxes.shown.empty(), c.named.empty()) << boxes.said();
        for (const auto& part : c.named) EXPECT_TRUE(boxes.named(part)) << part << " in " << boxes.said();
        shared::CarStore back(kVersion);
        ASSERT_TRUE(back.LoadCarFile(setup(), 2).ok());
        EXPECT_EQ(platform::fetchText(back.record().TrackName), "Mine too");
        if (c.driver) {
            EXPECT_EQ(platform::fetchText(back.record().DriverName), c.driver);
        }
        fs::remove(shared::olderLayoutCopyPath(carFile(2)));
    }
}

// An OK with nothing changed saves a setup that is what the file holds: the file is left as it
// is (same entry, same time), and the next change is written.
TEST_F(CarFiles, ASaveOfWhatTheFileHoldsLeavesTheFileAlone) {
    ASSERT_TRUE(loggedCar().write(carFile(1)).ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
    ASSERT_TRUE(store.SaveCarFile().ok());
    const Bytes saved = fileBytes(carFile(1));
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(carFile(1), old);
    const auto inodeOf = [](const fs::path& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto inode = inodeOf(carFile(1));

    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(store.SaveCarFile().ok());
        EXPECT_EQ(fileBytes(carFile(1)), saved);
        EXPECT_EQ(inodeOf(carFile(1)), inode);
        EXPECT_EQ(fs::last_write_time(carFile(1)), old);
    }

    platform::storeText(store.record().DriverName, "Driver Z");
    ASSERT_TRUE(store.SaveCarFile().ok());
    EXPECT_NE(fs::last_write_time(carFile(1)), old);
    ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Driver Z");
}

// The download program writes new zero offsets into the loaded car's file; once the record took
// them, that file is the version the next save goes over. Offsets the record did not take stand
// beside the record's own change to another field.
TEST_F(CarFiles, AFileTheDownloadProgramZeroedIsTheVersionTheNextSaveGoesOver) {
    ASSERT_TRUE(testdata::CarFileWriter().names("Mine", "", "").write(carFile(1)).ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
    auto zeroed = [](float offset) {
        return testdata::CarFileWriter().names("Mine", "", "").edit([offset](shared::CarConfig& c) {
            for (auto& cal : c.AnalogCalibrations) cal.ZeroOffset = offset;
        });
    };
    ASSERT_TRUE(zeroed(0.5f).write(carFile(1)).ok());
    for (auto& cal : store.record().AnalogCalibrations) cal.ZeroOffset = 0.5f;
    store.takeZeroedFileAsRead();
    ASSERT_TRUE(store.SaveCarFile().ok());
    EXPECT_EQ(platform::ByteReader(fileBytes(carFile(1)), 0x2000 + 2).f32(), 0.5f);

    ASSERT_TRUE(zeroed(0.75f).write(carFile(1)).ok());  // offsets the record did not take
    store.takeZeroedFileAsRead();
    platform::storeText(store.record().TrackName, "Changed here");
    ASSERT_TRUE(store.SaveCarFile().ok());
    EXPECT_EQ(platform::ByteReader(fileBytes(carFile(1)), 0x2000 + 2).f32(), 0.75f);
    EXPECT_EQ(platform::fetchText(readCar(carFile(1)).TrackName), "Changed here");
}

// A window that derives fields from the car file as it stands (a telemetry set-up merged over the
// files at its save) takes them as read at the file's values: its save writes the fields it derived
// over the file with no box where the file still holds those values, and names them where another
// program changed them after; every other field merges as before.
TEST_F(CarFiles, FieldsDerivedFromTheFileAsItStandsAreTakenAsReadThere) {
    ASSERT_TRUE(testdata::CarFileWriter().names("Mine", "", "").write(carFile(1)).ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
    const auto theySet = [this](std::int16_t count, const char* driver) {
        auto record = readCar(carFile(1));
        record.TelemetryChannelCount = count;
        platform::storeText(record.DriverName, driver);
        test_support::saveMeanwhile(carFile(1), record.toBytes());
    };
    const auto takeCount = [](const shared::CarConfig& now, shared::CarConfig& asRead) {
        asRead.TelemetryChannelCount = now.TelemetryChannelCount;
    };
    theySet(3, "Theirs");
    store.record().TelemetryChannelCount = 4;  // derived from the file's 3 and the window's change
    ASSERT_EQ(store.fieldsChangedBothSides().size(), 1u) << "without: the count changed on both sides";
    store.takeFieldsAsRead(readCar(carFile(1)), takeCount);
    EXPECT_TRUE(store.fieldsChangedBothSides().empty());
    ASSERT_TRUE(store.SaveCarFile().ok());
    EXPECT_EQ(readCar(carFile(1)).TelemetryChannelCount, 4);
    EXPECT_EQ(platform::fetchText(readCar(carFile(1)).DriverName), "Theirs");

    // Changed there again after the window derived it: asked, and nothing written unconfirmed.
    store.takeFieldsAsRead(readCar(carFile(1)), takeCount);
    store.record().TelemetryChannelCount = 5;
    theySet(6, "Theirs");
    const auto both = store.fieldsChangedBothSides();
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].field, "telemetry channel count");
    EXPECT_EQ(store.SaveCarFile().code(), platform::ErrorCode::Changed);
    EXPECT_EQ(readCar(carFile(1)).TelemetryChannelCount, 6);
}

// Bytes a car file holds after its 16,384-byte image are carried through by every write of it:
// a save, a dash precision and the write-back of a converted old layout.
TEST_F(CarFiles, BytesAfterTheImageAreCarriedThroughEveryWrite) {
    const Bytes tail(100, 0xA5);
    Bytes current = loggedCar().build().toBytes();
    current.insert(current.end(), tail.begin(), tail.end());
    Bytes old = testdata::oldCarImage("7.4.2");
    old.insert(old.end(), tail.begin(), tail.end());
    auto endsWithTail = [&](const Bytes& bytes) {
        return bytes.size() >= tail.size() && std::equal(tail.begin(), tail.end(), bytes.end() - 100);
    };
    {
        putFile(carFile(1), current);
        shared::CarStore store(kVersion);
        ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
        ASSERT_TRUE(store.SaveCarFile().ok());
        EXPECT_EQ(fileBytes(carFile(1)).size(), shared::CarConfig::kSize + 100);
        EXPECT_TRUE(endsWithTail(fileBytes(carFile(1))));
        ASSERT_TRUE(store.SaveDashPrecision([](int) { return 1; }).ok());
        EXPECT_EQ(fileBytes(carFile(1)).size(), shared::CarConfig::kSize + 100);
        EXPECT_TRUE(endsWithTail(fileBytes(carFile(1))));
    }
    {
        putFile(carFile(2), old);
        shared::CarStore store(kVersion);
        ASSERT_TRUE(store.LoadCarFile(setup(), 2).ok());
        const Bytes written = fileBytes(carFile(2));
        EXPECT_EQ(written.size(), shared::CarConfig::kSize + 100);
        EXPECT_TRUE(endsWithTail(written));
    }
}

// A car file of another heading, or of a version newer than the suite reads, is no car file the
// suite can use: the load names the file and why once, loads nothing and writes nothing.
TEST_F(CarFiles, AForeignOrNewerCarFileIsUnusable) {
    struct Case {
        const char* name;
        testdata::CarFileWriter writer;
        const char* reason;
    };
    Case cases[] = {
        {"other heading", std::move(testdata::CarFileWriter().edit([](shared::CarConfig& c) {
             platform::storeText(c.FileMagic, "ZAQ TRK");
         })),
         "not \"ZAQ LCU\""},
        {"version 99", std::move(testdata::CarFileWriter().version("99.0.1")), "newer than this suite reads"},
        {"version 10", std::move(testdata::CarFileWriter().version("10.0.1")), "newer than this suite reads"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.writer.write(carFile(1)).ok());
        const auto before = test_support::snapshotFolder(setup());
        shared::CarStore store(kVersion);
        const auto loaded = store.LoadCarFile(setup(), 1);
        ASSERT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.message().rfind("The file " + carFile(1).string() + " cannot be used: ", 0), 0u)
            << loaded.message();
        EXPECT_NE(loaded.message().find(c.reason), std::string::npos) << loaded.message();
        EXPECT_FALSE(store.carLoaded());
        EXPECT_TRUE(store.carFileState().isUnusable());
        EXPECT_FALSE(store.SaveCarFile().ok());
        const auto after = test_support::snapshotFolder(setup());
        EXPECT_TRUE(after == before) << test_support::snapshotDifference(before, after);
    }
    // The ninth major version is of the current layout.
    ASSERT_TRUE(testdata::CarFileWriter().version("9.0.1").channel({300, 1, 4, 0}).write(carFile(1)).ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
    EXPECT_EQ(store.record().LoggingTable[0].ChannelId, 300);
}

// A missing car file is copied from car 1's only when car 1's file can be read: one that is there
// and cannot be used is named with the reason after the text of the file that could not be made.
TEST_F(CarFiles, AMissingCarWhoseCarOneCannotBeUsedSaysWhy) {
    const Bytes good = testdata::CarFileWriter().build().toBytes();
    for (const auto& c : test_support::unusableFileForms()) {
        SCOPED_TRACE(c.name);
        const test_support::MadeFileForm made(carFile(1), c, good);
        if (!made) continue;
        if (c.form == test_support::FileForm::Empty || c.form == test_support::FileForm::CutShort ||
            c.form == test_support::FileForm::Garbage)
            continue;  // a regular file is copied as it stands; its load then names it
        const auto before = test_support::snapshotFolder(setup());
        shared::CarStore store(kVersion);
        const auto loaded = store.LoadCarFile(setup(), 4);
        EXPECT_EQ(loaded.message().rfind("Can't create file: " + carFile(4).string() + "\n\nThe file " +
                                             carFile(1).string() + " cannot be used: ",
                                         0),
                  0u)
            << loaded.message();
        const auto after = test_support::snapshotFolder(setup());
        EXPECT_TRUE(after == before) << test_support::snapshotDifference(before, after);
    }
}

TEST_F(CarFiles, MissingCarIsCopiedFromCarOne) {
    ASSERT_TRUE(loggedCar().write(carFile(1)).ok());
    shared::CarStore store(kVersion);
    int rebuilds = 0;
    store.setDerivedTablesRebuild([&](const shared::CarConfig&) { ++rebuilds; });
    ASSERT_TRUE(store.LoadCarFile(setup(), 5).ok());
    EXPECT_TRUE(store.carLoaded());
    EXPECT_EQ(rebuilds, 1);
    EXPECT_EQ(store.currentCarFilePath(), carFile(5));
    EXPECT_EQ(fileBytes(carFile(5)), fileBytes(carFile(1)));
    EXPECT_EQ(store.record().LoggingTable[0].ChannelId, 20);
}

TEST_F(CarFiles, NeitherCarNorCarOneLeavesTheLoadedRecord) {
    ASSERT_TRUE(testdata::CarFileWriter().names("Kept", "", "").write(carFile(2)).ok());
    shared::CarStore store(kVersion);
    int rebuilds = 0;
    store.setDerivedTablesRebuild([&](const shared::CarConfig&) { ++rebuilds; });
    ASSERT_TRUE(store.LoadCarFile(setup(), 2).ok());
    const Bytes carTwo = fileBytes(carFile(2));

    auto status = store.LoadCarFile(setup(), 5);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.code(), platform::ErrorCode::NotFound);
    EXPECT_EQ(status.message(), "Can't create file: " + carFile(5).string());
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Kept");
    EXPECT_EQ(rebuilds, 1);
    EXPECT_FALSE(fs::exists(carFile(5)));

    // The selected car is car 5 now: an import creates its file and never touches car 2's.
    const fs::path stp = dir.path() / "setup.STP";
    ASSERT_TRUE(loggedCar().write(stp).ok());
    ASSERT_TRUE(store.importSetupFile(stp).ok());
    EXPECT_EQ(store.currentCarFilePath(), carFile(5));
    EXPECT_EQ(fileBytes(carFile(5)), fileBytes(stp));
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Driver A");
    EXPECT_EQ(fileBytes(carFile(2)), carTwo);
}

TEST_F(CarFiles, CarFileIsFoundWithoutRegardToCase) {
    ASSERT_TRUE(testdata::CarFileWriter().names("Lower", "", "").write(dir.path() / "@lcu3.cal").ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 3).ok());
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Lower");
    EXPECT_EQ(store.currentCarFilePath(), dir.path() / "@lcu3.cal");
}

TEST_F(CarFiles, OldLayoutIsConvertedOnFirstLoadAndWrittenBack) {
    Bytes old = testdata::oldCarImage("7.4.2");
    platform::ByteWriter(old, 0x900).i16(1);
    testdata::putOldLoggingEntry(old, 0, 200, 4, 5);
    platform::ByteWriter(old, 0x3B88).f32(2.5f);  // ECU calibration 0 scale in the old place
    platform::ByteWriter(old, 0x40).i32(777);     // logged time, reset by the save
    putFile(carFile(1), old);

    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
    EXPECT_EQ(store.record().LoggingTable[0].ChannelId, 200);
    EXPECT_EQ(store.record().EcuCalibrations[0].Scale, 2.5f);

    const Bytes written = fileBytes(carFile(1));
    ASSERT_EQ(written.size(), shared::CarConfig::kSize);
    EXPECT_EQ(std::string(written.begin() + 0x110, written.begin() + 0x118), "8.1.0   ");
    EXPECT_EQ(platform::ByteReader(written, 0x40).i32(), 0);
    EXPECT_EQ(platform::ByteReader(written, 0x3C00).f32(), 2.5f);

    // The file as it was stands beside it, and the conversion is said once, naming both.
    const fs::path copy = shared::olderLayoutCopyPath(carFile(1));
    EXPECT_EQ(copy.filename(), carFile(1).filename().string() + ".old");
    EXPECT_EQ(fileBytes(copy), old);
    EXPECT_NE(store.conversionNotice().find(carFile(1).string()), std::string::npos)
        << store.conversionNotice();
    EXPECT_NE(store.conversionNotice().find("7.4.2"), std::string::npos) << store.conversionNotice();
    EXPECT_NE(store.conversionNotice().find(copy.string()), std::string::npos) << store.conversionNotice();

    // The second load reads the current layout as it is, and says nothing.
    shared::CarStore again(kVersion);
    ASSERT_TRUE(again.LoadCarFile(setup(), 1).ok());
    EXPECT_EQ(again.record().toBytes(), written);
    EXPECT_EQ(fileBytes(carFile(1)), written);
    EXPECT_EQ(again.conversionNotice(), "");
    EXPECT_EQ(fileBytes(copy), old);
}

// One copy: a copy that is there already holding the same old file serves; one holding other
// bytes is never written over, and then the old file is not written anew either: the setup is
// converted in memory, the file counts as read in part, and that is said.
TEST_F(CarFiles, AConversionWritesTheFileAnewOnlyWithTheOldFileKeptBesideIt) {
    Bytes old = testdata::oldCarImage("7.0.0");
    platform::ByteWriter(old, 0x900).i16(1);
    testdata::putOldLoggingEntry(old, 0, 12, 2, 3);
    const fs::path copy = shared::olderLayoutCopyPath(carFile(2));
    struct Case {
        const char* name;
        std::optional<Bytes> copyThere;
        bool converted;
    } cases[] = {
        {"the same copy there already", old, true},
        {"another file under the copy's name", Bytes(100, 0x41), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        putFile(carFile(2), old);
        if (c.copyThere) putFile(copy, *c.copyThere);
        shared::CarStore store(kVersion);
        ASSERT_TRUE(store.LoadCarFile(setup(), 2).ok());
        EXPECT_EQ(store.record().LoggingTable[0].ChannelId, 12);
        EXPECT_EQ(fileBytes(copy), *c.copyThere);
        EXPECT_EQ(fileBytes(carFile(2)).size(), c.converted ? shared::CarConfig::kSize : old.size());
        EXPECT_EQ(store.carFileState().isPartial(), !c.converted);
        EXPECT_NE(store.conversionNotice().find(carFile(2).string()), std::string::npos);
        if (!c.converted) {
            EXPECT_NE(store.conversionNotice().find("in memory only"), std::string::npos)
                << store.conversionNotice();
            EXPECT_NE(store.conversionNotice().find(copy.string()), std::string::npos)
                << store.conversionNotice();
            // A save of the program's own does not write it either.
            EXPECT_EQ(store.SaveCarFile().code(), platform::ErrorCode::Refused);
            EXPECT_EQ(fileBytes(carFile(2)), old);
        }
        fs::remove(copy);
    }
}

TEST_F(CarFiles, BadCountsAndIdsAreRefused) {
    struct Case {
        const char* what;
        void (*spoil)(shared::CarConfig&);
    };
    const Case cases[] = {
        {"logging table count", [](shared::CarConfig& c) { c.LoggingTableCount = 300; }},
        {"beacon count", [](shared::CarConfig& c) { c.BeaconCount = -4; }},
        {"telemetry channel count", [](shared::CarConfig& c) { c.TelemetryChannelCount = 257; }},
        {"split count", [](shared::CarConfig& c) { c.SplitCount = 9; }},
        {"calibration point count", [](shared::CarConfig& c) { c.AnalogCalibrations[5].PointCount = 13; }},
        {"on-board math token count", [](shared::CarConfig& c) { c.OnboardMathCode[0].TokenCount = 16; }},
        {"channel id", [](shared::CarConfig& c) { c.LoggingTable[0].ChannelId = 1024; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto builder = testdata::CarFileWriter().channel({20, 3, 2, 0});
        ASSERT_TRUE(builder.edit(c.spoil).write(carFile(1)).ok());
        shared::CarStore store(kVersion);
        auto status = store.LoadCarFile(setup(), 1);
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.message().find(c.what), std::string::npos) << status.message();
        EXPECT_FALSE(store.carLoaded());
    }
}

TEST_F(CarFiles, TruncatedCarFileIsRefused) {
    Bytes image = testdata::CarFileWriter().build().toBytes();
    image.resize(9000);
    putFile(carFile(1), image);
    shared::CarStore store(kVersion);
    auto status = store.LoadCarFile(setup(), 1);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.code(), platform::ErrorCode::BadFormat);
    EXPECT_FALSE(store.carLoaded());
}

TEST_F(CarFiles, FailedSaveReportsTheErrorAndKeepsTheStampedRecord) {
    const fs::path setupDir = dir.path() / "Setup";
    fs::create_directories(setupDir);
    ASSERT_TRUE(loggedCar().write(setupDir / shared::carFileName(1)).ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setupDir, 1).ok());
    fs::remove_all(setupDir);

    platform::storeText(store.record().Comment1, "Changed here");
    auto status = store.SaveCarFile();
    ASSERT_FALSE(status.ok());
    // A setup folder gone is said as such, and nothing is made where it was.
    EXPECT_EQ(status.message(), "The setup folder " + setupDir.string() +
                                    " cannot be reached: it does not exist.\nNothing was saved.");
    EXPECT_FALSE(fs::exists(setupDir));
    EXPECT_EQ(store.record().LoggedTime, 0);
    EXPECT_EQ(store.record().MemorySizeCode, 4);
}

// The car file is replaced as a whole: a disk that fills up part way through a save leaves
// the old file, not a record new in its first 4,096 bytes and old after them.
TEST_F(CarFiles, AFullDiskLeavesTheCarFileAsItWas) {
    ASSERT_TRUE(loggedCar().write(carFile(1)).ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
    const Bytes before = fileBytes(carFile(1));
    platform::storeText(store.record().Comment1, "Changed here");
    {
        test_support::FileSizeLimit full(4096);
        auto status = store.SaveCarFile();
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.message().rfind("Error : ", 0), 0u) << status.message();
    }
    EXPECT_EQ(fileBytes(carFile(1)), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(setup()), fs::directory_iterator()), 1);
}

TEST_F(CarFiles, DashPrecisionIsRecomputedFromTheFile) {
    ASSERT_TRUE(testdata::CarFileWriter()
                    .edit([](shared::CarConfig& c) {
                        c.LoggedTime = 5;
                        c.DashScreens[0] = {10, 11, 12, 13, -7, 5000};
                        c.SatelliteChannels[3] = {11, 10, 13, 12};
                    })
                    .write(carFile(1))
                    .ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
    store.record().DriverName.fill('X');  // in memory only: the file's record replaces it

    std::vector<int> asked;
    auto precisionOf = [&](int id) {
        asked.push_back(id);
        switch (id) {
        case 10: return 2;
        case 11: return 3;
        case 12: return 1;
        case 1023: return 4;
        default: return 0;
        }
    };
    ASSERT_TRUE(store.SaveDashPrecision(precisionOf).ok());
    EXPECT_TRUE(std::all_of(asked.begin(), asked.end(), [](int id) { return id >= 0 && id <= 1023; }));

    const Bytes written = fileBytes(carFile(1));
    EXPECT_EQ(written[0x91C], 2 + 16 * 3);
    EXPECT_EQ(written[0x91D], 1);
    EXPECT_EQ(written[0x91E], 0 + 16 * 4);
    EXPECT_EQ(written[0x91C + 15 + 3], 3 + 16 * 2);
    EXPECT_EQ(platform::ByteReader(written, 0x40).i32(), 5);  // not stamped
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "");
}

TEST_F(CarFiles, DashPrecisionRefusesAFileWithBadCounts) {
    ASSERT_TRUE(testdata::CarFileWriter().names("Loaded", "", "").write(carFile(1)).ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
    // Another program rewrote the file meanwhile with a table count the record cannot hold.
    ASSERT_TRUE(testdata::CarFileWriter()
                    .edit([](shared::CarConfig& c) {
                        c.LoggingTableCount = 200;
                        c.DashScreens[0][0] = 10;
                    })
                    .write(carFile(1))
                    .ok());
    const Bytes before = fileBytes(carFile(1));
    auto status = store.SaveDashPrecision([](int) { return 2; });
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.message().find("logging table count"), std::string::npos) << status.message();
    EXPECT_EQ(fileBytes(carFile(1)), before);
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Loaded");
}

TEST_F(CarFiles, DashPrecisionWithoutACarFileDoesNothing) {
    ASSERT_TRUE(testdata::CarFileWriter().write(carFile(1)).ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
    fs::remove(carFile(1));
    EXPECT_TRUE(store.SaveDashPrecision([](int) { return 1; }).ok());
    EXPECT_FALSE(fs::exists(carFile(1)));
}

TEST_F(CarFiles, ExportCopiesTheCarFileByteForByte) {
    ASSERT_TRUE(loggedCar().write(carFile(1)).ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
    const fs::path stp = dir.path() / "export.STP";
    putFile(stp, Bytes(40000, 0xEE));  // an older, longer setup file is replaced whole
    ASSERT_TRUE(store.exportSetupFile(platform::fileStateNow(stp.string())).ok());
    EXPECT_EQ(fileBytes(stp), fileBytes(carFile(1)));
}

TEST_F(CarFiles, ImportReplacesTheCarFileAndLoadsIt) {
    ASSERT_TRUE(testdata::CarFileWriter().names("Old", "", "").write(carFile(2)).ok());
    const fs::path stp = dir.path() / "setup.STP";
    ASSERT_TRUE(loggedCar().write(stp).ok());
    shared::CarStore store(kVersion);
    int rebuilds = 0;
    store.setDerivedTablesRebuild([&](const shared::CarConfig&) { ++rebuilds; });
    ASSERT_TRUE(store.LoadCarFile(setup(), 2).ok());

    ASSERT_TRUE(store.importSetupFile(stp).ok());
    EXPECT_EQ(fileBytes(carFile(2)), fileBytes(stp));
    EXPECT_EQ(platform::fetchText(store.record().DriverName), "Driver A");
    EXPECT_EQ(rebuilds, 2);
}

TEST_F(CarFiles, FailedImportKeepsTheOldCarFile) {
    ASSERT_TRUE(testdata::CarFileWriter().names("Old", "", "").write(carFile(2)).ok());
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 2).ok());
    const Bytes before = fileBytes(carFile(2));

    const fs::path garbage = dir.path() / "garbage.STP";
    putFile(garbage, Bytes(100, 0x41));
    const fs::path badCount = dir.path() / "badcount.STP";
    ASSERT_TRUE(testdata::CarFileWriter()
                    .edit([](shared::CarConfig& c) { c.LoggingTableCount = 999; })
                    .write(badCount)
                    .ok());
    for (const auto& source : {garbage, badCount, dir.path() / "missing.STP"}) {
        SCOPED_TRACE(source.string());
        EXPECT_FALSE(store.importSetupFile(source).ok());
        EXPECT_EQ(fileBytes(carFile(2)), before);
        EXPECT_EQ(platform::fetchText(store.record().DriverName), "Old");
    }
    // No temporary file is left beside the car file.
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 3u);
}

TEST_F(CarFiles, ImportOfAnOldSetupFileConvertsIt) {
    ASSERT_TRUE(testdata::CarFileWriter().write(carFile(1)).ok());
    Bytes old = testdata::oldCarImage("6.0.0");
    platform::ByteWriter(old, 0x9AB).i16(4500);  // tell-tale RPM in the old place
    const fs::path stp = dir.path() / "old.STP";
    putFile(stp, old);
    shared::CarStore store(kVersion);
    ASSERT_TRUE(store.LoadCarFile(setup(), 1).ok());
    ASSERT_TRUE(store.importSetupFile(stp).ok());
    EXPECT_EQ(store.record().TelltaleRPM, 4500);
    EXPECT_EQ(platform::ByteReader(fileBytes(carFile(1)), 0x9B0).i16(), 4500);
}

// A save races another writer that lands at a random moment during it (a load, a change and the
// save): another car store of the suite, and a program writing the way another copy of the suite
// does (the folder's write lock, then read, change and replace). Each save is written before the
// other's or refused as changed, never lost.
TEST_F(CarFiles, NoSaveIsLostToAnotherWriterLandingDuringIt) {
    const auto saveAs = [this](auto field) {
        return [this, field](int n) {
            shared::CarStore store(kVersion);
            EXPECT_TRUE(store.LoadCarFile(setup(), 1).ok());
            platform::storeText(store.record().*field, "R" + std::to_string(n));
            const auto saved = store.SaveCarFile();
            if (!saved) {
                EXPECT_EQ(saved.code(), platform::ErrorCode::Changed) << saved.message();
            }
            return saved.ok();
        };
    };
    const auto anotherCopysSave = [this](int n) {
        auto lock = platform::lockForWriting(carFile(1).string());
        EXPECT_TRUE(lock.ok());
        auto record = shared::CarConfig::fromBytes(fileBytes(carFile(1)));
        platform::storeText(record->TrackName, "R" + std::to_string(n));
        EXPECT_TRUE(platform::writeFileAtomically(carFile(1).string(), record->toBytes()).ok());
        return true;
    };
    const auto holds = [this](auto field) {
        return [this, field](int n) {
            auto record = shared::CarConfig::fromBytes(fileBytes(carFile(1)));
            return record.ok() && platform::fetchText((*record).*field) == "R" + std::to_string(n);
        };
    };
    // Odd rounds race another car store, even ones a writer as another copy writes.
    const auto other = [&, anotherStore = saveAs(&shared::CarConfig::TrackName)](int n) {
        return n % 2 ? anotherStore(n) : anotherCopysSave(n);
    };
    ASSERT_TRUE(testdata::CarFileWriter().names("R0", "R0", "").write(carFile(1)).ok());
    const test_support::SaveRace race{saveAs(&shared::CarConfig::DriverName), other,
                                      holds(&shared::CarConfig::DriverName),
                                      holds(&shared::CarConfig::TrackName)};
    EXPECT_EQ(test_support::runSaveRace(race, 200, 3000), "");
}

}  // namespace
