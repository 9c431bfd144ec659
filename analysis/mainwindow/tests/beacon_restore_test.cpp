// Restoring an outing's laps from the beacon table of its data file.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "analysis/mainwindow/beacon_restore.h"
#include "session_fixture.h"

namespace analysis::mainwindow {
namespace {

class BeaconRestoreTest : public test::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        path = writeOuting("RUN.DAT");
        ASSERT_TRUE(openInto(0, 2, path));
        // The laps as a beacon edit left them in memory: one lap, channel 1 shown in it.
        core::OutingRecord& o = outing(0, 2);
        o.LapCount = 1;
        o.CurrentLap = 0;
        o.Laps[0].Channels[0].Shown = core::kFalse;
        o.Laps[0].Channels[1].Shown = core::kTrue;
        o.Laps[0].LapColourIndex = 4;
    }
    std::string path;
};

TEST_F(BeaconRestoreTest, TheFileBeaconsComeBackWithTheFastLapShowingTheSameChannels) {
    // The file's beacon table now differs from the one the outing was opened with.
    writeOuting("RUN.DAT", 1, {500, 1200, 2100});
    session.Folders[0].MinimumLapTime = 0;
    for (std::int16_t displayed : {std::int16_t{1}, core::kEntireOuting}) {
        SCOPED_TRACE(displayed);
        session.Folders[0].LapsDisplayed = displayed;
        EXPECT_EQ(RestoreBeacons(session), std::nullopt);
        const core::OutingRecord& o = outing(0, 2);
        ASSERT_EQ(o.LapCount, 4);
        EXPECT_EQ(o.Laps[1].BeaconTime, 500);
        EXPECT_EQ(o.Laps[2].BeaconTime, 1200);
        EXPECT_EQ(o.Laps[3].BeaconTime, 2100);
        EXPECT_EQ(o.FastLap, 1);  // 700 ms, shorter than lap 2's 900 ms
        const std::int16_t current = displayed == core::kEntireOuting ? 0 : 1;
        ASSERT_EQ(o.CurrentLap, current);
        const core::LapRecord& lap = o.Laps[static_cast<std::size_t>(current)];
        EXPECT_EQ(lap.Shown, core::kTrue);
        EXPECT_EQ(lap.Channels[0].Shown, core::kFalse);
        EXPECT_EQ(lap.Channels[1].Shown, core::kTrue);
        EXPECT_EQ(lap.LapColourIndex, core::kOwnChannelColours);
        EXPECT_EQ(lap.Channels[1].ColourIndex, o.Channels[1].ColourIndex);
        EXPECT_EQ(session.LoadedHeader.BeaconCount, 3);
    }
}

TEST_F(BeaconRestoreTest, LapNumbersHeldElsewhereStayOnALapOfTheRestoredOuting) {
    writeOuting("RUN.DAT", 1, {500, 1200, 2100});  // laps 0 .. 3, the fast lap 1
    session.Folders[0].MinimumLapTime = 0;
    session.Folders[0].DatumOuting = 2;
    session.Folders[0].DatumLap = 5;
    outing(0, 2).RememberedLap = 2;
    EXPECT_EQ(RestoreBeacons(session), std::nullopt);
    ASSERT_EQ(outing(0, 2).LapCount, 4);
    EXPECT_EQ(session.Folders[0].DatumLap, 1) << "a datum past the laps moves to the fast lap";
    EXPECT_EQ(outing(0, 2).RememberedLap, 2) << "the file's laps keep their numbers";
}

TEST_F(BeaconRestoreTest, AFileThatNoLongerReadsIsReportedAndTheLapsStay) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::string text;
    };
    const Case cases[] = {
        {"missing", [&] { std::filesystem::remove(path); }, "Unable to open file " + path},
        {"short", [&] { std::filesystem::resize_file(path, 100); },
         "Error processing data file header " + path +
             "\n\nThe file holds 100 of the 16384 bytes of a data file header"},
        // Something at the path that is no file says why, and is never read (a FIFO would wait
        // for a writer).
        {"fifo",
         [&] {
             std::filesystem::remove(path);
             ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
         },
         "Unable to open file " + path + "\n\nNot a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(path);
        writeOuting("RUN.DAT");
        c.spoil();
        const auto message = RestoreBeacons(session);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->Title, "File Open");
        EXPECT_EQ(message->Text, c.text);
        const core::OutingRecord& o = outing(0, 2);
        EXPECT_EQ(o.LapCount, 1);
        EXPECT_EQ(o.Laps[0].LapColourIndex, 4);
        EXPECT_EQ(o.Laps[0].Channels[1].Shown, core::kTrue);
    }
}

}  // namespace
}  // namespace analysis::mainwindow
