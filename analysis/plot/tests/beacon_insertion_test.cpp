/*
 * Checks inserting a beacon at the cursor, on a logger file in a scratch directory. The fixture
 * writes a descriptor file and a run file, opens the run through the loader and hands the
 * insertion callbacks that record its questions and messages and give preset answers. The
 * insertion adds the cursor time to the current lap's start, asks, writes the beacon table to the
 * file and then splits the lap in memory. The tests compare both sides, the lap records and the
 * header read back from disk.
 */
#include "analysis/plot/beacon_insertion.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "analysis/core/outing_open.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::plot {
namespace {

// An outing of 60 s with beacons at 20 and 40 s (laps 0 .. 2, closing record at 59.5 s).
class BeaconInsertionTest : public ::testing::Test {
protected:
    // A failed write of the descriptor file is fatal here, so the test body does not run and no
    // outing is opened against a directory without it.
    void SetUp() override {
        testdata::DescriptorFileWriter descriptors;
        descriptors.fillTo(1027);
        ASSERT_TRUE(descriptors.write(m_dir.path() / "CHANNEL.DSC").ok());
        session.SetupDirectory = m_dir.str();
    }

    // A wrapped file holds the last `wrapTime` / `wrapFlag` ms of a logging of `loggedTime` ms.
    core::OutingRecord& open(std::int16_t wrapFlag = 0, std::int32_t wrapTime = 0,
                             std::int32_t loggedTime = 60000,
                             std::vector<std::int32_t> beacons = {20000, 40000}) {
        testdata::LoggerDataWriter w;
        std::vector<int> v(6000, 1);
        w.channel(0, 3, 2, testdata::samplesI16(v)).loggedTime(loggedTime).beacons(beacons);
        w.edit([&](shared::CarConfig& h) {
            h.WrapCount = wrapFlag;
            h.WrapTime = wrapTime;
        });
        // EXPECT rather than ASSERT: a fatal assertion returns without a value and cannot stand in
        // a function that returns one.
        EXPECT_TRUE(w.write(file()).ok());
        core::OutingOpenServices services;
        EXPECT_TRUE(core::OpenOutingFile(session, file(), services).Opened);
        return session.Folders[0].Outings[0];
    }
    std::string file() const { return m_dir.file("RUN.DAT"); }
    // Reads the file afresh on each call, so a test sees what was written and not the header the
    // outing holds in memory. The file must exist.
    shared::CarConfig header() const {
        auto bytes = platform::readFile(file());
        return *shared::CarConfig::fromBytes(std::span(*bytes).first(shared::CarConfig::kSize));
    }
    /// Lap records 0 to the closing one.
    std::vector<std::int32_t> starts(const core::OutingRecord& o) const {
        std::vector<std::int32_t> s;
        // The `<=` takes in the closing record, which sits at index `LapCount`: three laps give
        // four times.
        for (std::int16_t k = 0; k <= o.LapCount; ++k)
            s.push_back(o.Laps[static_cast<std::size_t>(k)].BeaconTime);
        return s;
    }

    test_support::ScratchDir m_dir;
    core::AnalysisSession session;
    PlotGlobals globals;
    shared::Palette palette{};
    // Holds references to the three members above, which must therefore stay declared before it.
    PlotContext context{session, globals, palette};
    std::vector<std::string> questions;
    std::vector<std::string> shown;
    int treeLoads = 0;
    bool answer = true;
    std::vector<std::string> replaceQuestions;
    // No by default, so an unexpected question about replacing the table leaves the file unwritten
    // and the checks of its contents fail.
    bool replaceAnswer = false;
    BeaconInsertionCalls calls{[this](const std::string&, const std::string& text) {
                                   questions.push_back(text);
                                   return answer;
                               },
                               [this](const std::string&, const std::string& text) { shown.push_back(text); },
                               [this] { ++treeLoads; },
                               [this](const std::string&, const platform::Error& changed) {
                                   replaceQuestions.push_back(changed.message);
                                   return replaceAnswer;
                               }};
};

TEST_F(BeaconInsertionTest, SplitsTheCurrentLapAndWritesTheBeaconTableTheLoaderReadsBack) {
    core::OutingRecord& o = open();
    o.CurrentLap = 1;
    o.Laps[1].Channels[0].Shown = core::kTrue;
    session.Folders[0].CursorTime = 2500.5f;  // halves go to the even millisecond: 22,500
    session.Folders[0].DatumOuting = 0;
    // Lap 2 starts at 40,000, after the new beacon, so its index has to move up by one.
    session.Folders[0].DatumLap = 2;
    InsertBeaconAtCursor(context, true, calls);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "Insert a Beacon at time : 0:02.500");
    EXPECT_EQ(starts(o), (std::vector<std::int32_t>{0, 20000, 22500, 40000, 59500}));
    EXPECT_EQ(o.LapCount, 4);
    // The part after the beacon becomes the current lap and takes over the shown flags; the part
    // before it is no longer shown.
    EXPECT_EQ(o.CurrentLap, 2);
    EXPECT_EQ(o.Laps[2].Shown, core::kTrue);
    EXPECT_EQ(o.Laps[2].Channels[0].Shown, core::kTrue);
    EXPECT_EQ(o.Laps[1].Shown, core::kFalse);
    EXPECT_EQ(session.Folders[0].DatumLap, 3) << "the datum lap keeps naming the same lap";
    EXPECT_EQ(treeLoads, 1);

    const shared::CarConfig h = header();
    // Lap 0's start is not in the table, while the closing record is: five starts give four
    // entries, entry i being the start of lap i + 1.
    EXPECT_EQ(h.BeaconCount, 4);
    EXPECT_EQ(h.BeaconTimes[0], 20000);
    EXPECT_EQ(h.BeaconTimes[1], 22500);
    EXPECT_EQ(h.BeaconTimes[3], 59500);

    // The file opens again into the same laps.
    core::OutingOpenServices services;
    ASSERT_TRUE(core::OpenOutingFile(session, file(), services).Opened);
    EXPECT_EQ(starts(session.Folders[0].Outings[0]),
              (std::vector<std::int32_t>{0, 20000, 22500, 40000, 59500}));
}

TEST_F(BeaconInsertionTest, AWrappedFileTakesTheBeaconOffset) {
    // The file holds the last 60 s of 360 s: logger time 300,000 is the file's time 0.
    core::OutingRecord& o = open(1, 60000, 360000, {320000, 340000});
    ASSERT_EQ(starts(o), (std::vector<std::int32_t>{0, 20000, 40000, 59500}));
    // 360,000 logged less the 60,000 kept. The loader takes this off, 320,000 becoming 20,000, so
    // the insertion has to add it back to all times it writes, the closing record's included.
    const std::int32_t offset = 300000;
    session.Folders[0].CursorTime = 1500;
    InsertBeaconAtCursor(context, true, calls);
    const shared::CarConfig h = header();
    ASSERT_EQ(h.BeaconCount, o.LapCount);
    for (std::int16_t i = 0; i < o.LapCount; ++i) {
        EXPECT_EQ(h.BeaconTimes[static_cast<std::size_t>(i)],
                  o.Laps[static_cast<std::size_t>(i) + 1].BeaconTime + offset)
            << i;
    }
}

TEST_F(BeaconInsertionTest, RefusalsLeaveTheLapsAndTheFileAsTheyWere) {
    core::OutingRecord& o = open();
    const auto before = starts(o);
    const auto bytesBefore = platform::readFile(file());

    session.Folders[0].CursorTime = 5000;
    answer = false;
    InsertBeaconAtCursor(context, true, calls);
    // Back to Yes at once, so that the next two refusals come from the cursor time and the
    // unprocessed beacons and not from a No.
    answer = true;
    session.Folders[0].CursorTime = 1000;
    InsertBeaconAtCursor(context, true, calls);  // not above 1 s
    session.Folders[0].CursorTime = 5000;
    InsertBeaconAtCursor(context, false, calls);
    // One message after three refusals: a No and a cursor time too early end without a word.
    ASSERT_EQ(shown.size(), 1u) << "without beacon processing the logger's table would be replaced";
    EXPECT_EQ(shown[0], kBeaconsNotProcessedText);
    EXPECT_EQ(starts(o), before);
    EXPECT_EQ(*platform::readFile(file()), *bytesBefore);

    // Comes last, since the byte comparison above still needs the file.
    std::filesystem::remove(file());
    InsertBeaconAtCursor(context, true, calls);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].starts_with("Unable to open file\n")) << shown[1];
    EXPECT_NE(shown[1].find(file()), std::string::npos) << shown[1];
    EXPECT_FALSE(std::filesystem::exists(file())) << "no empty file is made";
    EXPECT_EQ(starts(o), before) << "the laps change only after the file was written";
    EXPECT_EQ(treeLoads, 0);
}

// Another program changes the file while the outing is open: its driver stays whatever the
// insertion does, and a beacon table it changed is asked about (No leaves file and laps, Yes
// writes only the beacons).
TEST_F(BeaconInsertionTest, ChangesAnotherProgramMadeToTheFileMeanwhileAreKeptOrAskedAbout) {
    core::OutingRecord& o = open();
    const auto before = starts(o);
    std::array<char, 16> driver{};
    platform::storeText(driver, "Their driver");
    ASSERT_TRUE(platform::writeFileAt(file(), 0x118,
                                      std::span(reinterpret_cast<const std::uint8_t*>(driver.data()), 16))
                    .ok());
    const std::int32_t theirBeacon = 33333;
    ASSERT_TRUE(platform::writeFileAt(file(), 0x500 + 4 * 100,
                                      std::span(reinterpret_cast<const std::uint8_t*>(&theirBeacon), 4))
                    .ok());
    // Taken after both changes, so the comparison below shows that a No keeps the other program's
    // bytes too.
    const auto theirs = *platform::readFile(file());

    o.CurrentLap = 1;
    session.Folders[0].CursorTime = 5000;  // 25,000 ms into the outing
    replaceAnswer = false;
    InsertBeaconAtCursor(context, true, calls);
    // The driver name differs as well, yet a single question is asked and it names the beacon
    // table.
    ASSERT_EQ(replaceQuestions.size(), 1u);
    EXPECT_NE(replaceQuestions[0].find(file()), std::string::npos) << replaceQuestions[0];
    EXPECT_NE(replaceQuestions[0].find("the beacon table changed since it was read"), std::string::npos)
        << replaceQuestions[0];
    EXPECT_EQ(*platform::readFile(file()), theirs) << "No wrote the file";
    EXPECT_EQ(starts(o), before);

    replaceAnswer = true;
    // Same lap and cursor as before, since the No moved neither: 20,000 + 5000 gives 25,000.
    InsertBeaconAtCursor(context, true, calls);
    ASSERT_EQ(replaceQuestions.size(), 2u);
    const shared::CarConfig h = header();
    EXPECT_EQ(h.BeaconCount, 4);
    EXPECT_EQ(h.BeaconTimes[1], 25000);
    EXPECT_EQ(platform::fetchText(h.DriverName), "Their driver") << "Yes wrote over another field";
    EXPECT_EQ(starts(o), (std::vector<std::int32_t>{0, 20000, 25000, 40000, 59500}));

    // The outing's header as read is now what was written: a further insertion asks nothing,
    // and the driver still stays.
    session.Folders[0].CursorTime = 10000;
    // The last insertion moved the current lap on to 2. Counted from lap 0, the cursor's 10,000 ms
    // is also the time in the outing, and the split makes five laps and so five table entries.
    o.CurrentLap = 0;
    InsertBeaconAtCursor(context, true, calls);
    EXPECT_EQ(replaceQuestions.size(), 2u);
    EXPECT_EQ(header().BeaconCount, 5);
    EXPECT_EQ(platform::fetchText(header().DriverName), "Their driver");
}

}  // namespace
}  // namespace analysis::plot
