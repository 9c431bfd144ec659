// Adding, removing, reloading and replacing outings, on logger data files written into a
// scratch folder and opened through the outing data core.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tree_fixture.h"

namespace analysis::tree::test {
namespace {

// Each test starts with three files on disk but no outing loaded from them. The first two are
// written with the default channel list, and the third holds only RPM and Throttle, so matching
// between unlike files can be tested. A test queues the dialog's answer, runs a tree command, then
// reads the slots, the captions and messages collected so far and the rebuild count.
class OutingCommands : public TreeFixture {
protected:
    void SetUp() override {
        first = writeFile("FIRST.DAT");
        second = writeFile("SECOND.DAT");
        other = writeFile("OTHER.DAT", {"RPM", "Throttle"});
    }
    /// Adds files through the dialog.
    void add(std::vector<std::string> files) {
        // The answer has to be queued before the command runs, because the command asks for its
        // files while it is running.
        fileAnswers.push_back(std::move(files));
        tree.AddAnotherOuting();
    }
    std::string first, second, other;
};

TEST_F(OutingCommands, TheFirstOutingShowsItsFastLapWithTheSpeedChannel) {
    add({first});
    ASSERT_TRUE(outing(0).Loaded);
    const std::int16_t fast = outing(0).FastLap;
    EXPECT_EQ(captions, std::vector<std::string>{"Add New Outing(s)"});
    EXPECT_EQ(outing(0).CurrentLap, fast);
    EXPECT_EQ(shownLaps(0), std::vector<int>{fast});
    EXPECT_EQ(shownChannels(0, fast), std::vector<int>{2});  // "System Speed"
    EXPECT_EQ(folder().CurrentChannel, 2);
    EXPECT_EQ(lc(0, fast, 2).ColourIndex, outing(0).Channels[2].ColourIndex);
    EXPECT_EQ(rebuilds, 1);

    add({other});  // a file without "System Speed" into an empty folder shows channel 0
    ASSERT_TRUE(outing(1).Loaded);
}

// The outing on screen is the model. Channels are matched by name, not by position: the third file
// has a channel at index 1 too, but it is Throttle, so only RPM is carried over to it.
TEST_F(OutingCommands, FurtherOutingsCopyTheModelsChannelsOnePaletteStepOn) {
    add({first});
    core::OutingRecord& m = outing(0);
    const std::int16_t lap = m.CurrentLap;
    // The first add left channel 2 shown. Hiding it leaves exactly channels 0 and 1 for the new
    // outings to copy.
    lc(0, lap, 2).Shown = core::kFalse;
    lc(0, lap, 0).Shown = core::kTrue;
    lc(0, lap, 0).ColourIndex = 3;
    lc(0, lap, 1).Shown = core::kTrue;
    // 19 is the last palette entry, so one step on wraps to 0, while the 3 given to channel 0
    // simply becomes 4.
    lc(0, lap, 1).ColourIndex = 19;
    add({second, other});
    EXPECT_EQ(shownChannels(1, outing(1).CurrentLap), (std::vector<int>{0, 1}));
    EXPECT_EQ(lc(1, outing(1).CurrentLap, 0).ColourIndex, 4);
    EXPECT_EQ(lc(1, outing(1).CurrentLap, 1).ColourIndex, 0);
    EXPECT_EQ(shownChannels(2, outing(2).CurrentLap), std::vector<int>{0});  // no "Speed" there
    EXPECT_EQ(lc(2, outing(2).CurrentLap, 0).ColourIndex, 4);
    EXPECT_EQ(session.CurrentOuting, 2);
}

TEST_F(OutingCommands, AFileTheFolderHoldsOrThatCannotOpenAddsNothing) {
    add({first});
    // The first add has already counted a rebuild; from here on the counter covers the second
    // command alone.
    rebuilds = 0;
    add({first, dir.file("MISSING.DAT")});
    EXPECT_FALSE(outing(1).Loaded);
    // A confirmed dialog rebuilds the tree once, even when none of its files could be added.
    EXPECT_EQ(rebuilds, 1);
    // The file already held is passed over without a message, so the single message belongs to the
    // missing one. The assertion stops the test before an empty list would be indexed.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "File Open: Unable to open file " + dir.file("MISSING.DAT"));
    EXPECT_EQ(session.CurrentOuting, 0);
}

TEST_F(OutingCommands, AFailedOpenIntoAFullFolderLeavesSlotZeroAsItWas) {
    add({first});
    // Every slot after 0 is filled as well, so the command finds no free slot and slot 0 is the
    // one at risk.
    for (int s = 1; s < core::kOutingSlots; ++s) makeOuting(s, {"RPM"});
    const auto lapsBefore = shownLaps(0);
    const std::string garbage = dir.file("GARBAGE.DAT");
    {
        std::FILE* f = std::fopen(garbage.c_str(), "wb");
        std::fputs("not a logger data file", f);
        // Closing the file writes the buffered text out before the command opens it. The file
        // exists, so the failure comes from its content and not from its path.
        std::fclose(f);
    }
    add({garbage});
    EXPECT_TRUE(outing(0).Loaded);
    EXPECT_EQ(outing(0).DataFilePath, first);
    EXPECT_EQ(shownLaps(0), lapsBefore);
    EXPECT_FALSE(messages.empty());
}

TEST_F(OutingCommands, CancelledDialogsChangeNothingWhateverAnEarlierOneChose) {
    add({first});
    rebuilds = 0;
    fileAnswers.push_back(std::nullopt);  // the dialog after a confirmed one, closed by its box
    tree.AddAnotherOuting();
    fileAnswers.push_back(std::nullopt);
    tree.ReplaceCurrentOuting();
    // A cancelled dialog causes no rebuild at all, unlike a confirmed one that adds nothing, which
    // still causes one.
    EXPECT_EQ(rebuilds, 0);
    EXPECT_FALSE(outing(1).Loaded);
    EXPECT_EQ(outing(0).DataFilePath, first);
}

TEST_F(OutingCommands, AddGlobalOutingLoadsIntoEveryFolderInUse) {
    folder(2).InUse = core::kTrue;
    fileAnswers.push_back(std::vector<std::string>{first, dir.file("MISSING.DAT")});
    tree.AddGlobalOuting();
    EXPECT_EQ(captions, std::vector<std::string>{"Add Outing(s) to all Folders"});
    EXPECT_TRUE(outing(0, 0).Loaded);
    EXPECT_TRUE(outing(0, 2).Loaded);
    EXPECT_EQ(messages.size(), 2u);       // the missing file once for each folder in use
    EXPECT_EQ(session.CurrentFolder, 0);  // the folder on screen stays current
    EXPECT_EQ(session.CurrentOuting, 0);
}

// A file that goes into many slots is read once: every slot's load reads that reading, and the
// outings share its copy.
TEST_F(OutingCommands, GlobalOutingCommandsReadTheFileOnceForEveryFolder) {
    std::vector<std::string> reads;
    // As the main window's reading: a file a reading made before answers for is not read again.
    tree.services().ReadDataFile = [&reads](const std::string& path) {
        // The path is recorded only when no enclosing scope already holds a reading of it, so the
        // list counts real reads and not calls.
        if (!core::OpenedDataFileScope::covers(path)) reads.push_back(path);
        return std::optional<core::DataFileOpening>(core::OpenDataFile(path));
    };
    // As the main window's open: read first, then loaded from that reading.
    tree.services().OpenOutingFile = [this](const std::string& path) {
        const auto opened = tree.services().ReadDataFile(path);
        if (!opened) return false;
        // The scope must stay alive until the open below has returned, since that is what lets the
        // load use this reading instead of going back to the file.
        const core::OpenedDataFileScope readFrom(path, *opened);
        const auto outcome = core::OpenOutingFile(session, path, openServices);
        for (const auto& m : outcome.Messages) messages.push_back(m.Title + ": " + m.Text);
        return outcome.Opened;
    };
    folder(1).InUse = core::kTrue;
    folder(2).InUse = core::kTrue;
    fileAnswers.push_back(std::vector<std::string>{first});
    tree.AddGlobalOuting();
    EXPECT_EQ(reads, std::vector<std::string>{first}) << "Add Global";
    for (int f : {0, 1, 2}) EXPECT_EQ(outing(0, f).DataFilePath, first);

    reads.clear();
    fileAnswers.push_back(std::vector<std::string>{second});
    // Slot 0 holds the first file in all three folders, so one command has three outings to
    // replace and still may read the new file only once.
    tree.ReplaceGlobalOuting();
    EXPECT_EQ(reads, std::vector<std::string>{second}) << "Replace Global";
    for (int f : {0, 1, 2}) EXPECT_EQ(outing(0, f).DataFilePath, second);
    EXPECT_TRUE(messages.empty());
}

TEST_F(OutingCommands, DeletingOutingsMovesTheSelectionClearsTheDatumAndClosesWindowsAtTheEnd) {
    add({first, second});
    // The datum is placed on the outing that is deleted first, while the selection stays on the
    // other one. The argument of the delete is the slot, not the selection.
    folder().DatumOuting = 1;
    session.CurrentOuting = 0;
    tree.DeleteCurrentOuting(1);
    EXPECT_FALSE(outing(1).Loaded);
    EXPECT_TRUE(outing(1).Laps.empty());
    EXPECT_EQ(folder().DatumOuting, -1);
    // Slot 0 is still loaded, so the window stays open; it closes once the last outing has gone.
    EXPECT_EQ(windowCloses, 0);
    tree.DeleteCurrentOuting(0);
    EXPECT_EQ(windowCloses, 1);
}

TEST_F(OutingCommands, AReloadKeepsTheShownChannelsAndTheirColours) {
    add({first});
    const std::int16_t lap = outing(0).CurrentLap;
    lc(0, lap, 0).Shown = core::kTrue;
    lc(0, lap, 0).ColourIndex = 4;
    lc(0, lap, 1).Shown = core::kTrue;
    lc(0, lap, 1).ColourIndex = 11;
    // Channel 2 was the current channel. Once it is hidden it cannot stay current after the
    // reload, and the test expects channel 1 instead.
    lc(0, lap, 2).Shown = core::kFalse;
    folder().DatumOuting = 0;
    folder().DatumLap = 3;
    ASSERT_TRUE(tree.LoadNewOuting(second));
    // The lap is read again because the reload chooses the current lap anew.
    const std::int16_t now = outing(0).CurrentLap;
    EXPECT_EQ(outing(0).DataFilePath, second);
    EXPECT_EQ(shownChannels(0, now), (std::vector<int>{0, 1}));
    EXPECT_EQ(lc(0, now, 0).ColourIndex, 4);
    EXPECT_EQ(lc(0, now, 1).ColourIndex, 11);
    EXPECT_EQ(folder().CurrentChannel, 1);
    EXPECT_EQ(folder().DatumOuting, -1);
    EXPECT_EQ(folder().DatumLap, 0);

    // With the entire outing displayed, the current lap becomes 0 and the fast lap is kept in
    // RememberedLap instead.
    folder().LapsDisplayed = core::kEntireOuting;
    ASSERT_TRUE(tree.LoadNewOuting(other));  // none of RPM's neighbours: RPM still matches
    EXPECT_EQ(outing(0).CurrentLap, 0);
    EXPECT_EQ(outing(0).RememberedLap, outing(0).FastLap);
}

// A reload from a path where no file is fails with the open's own message, which for anything
// but a missing file says why; the outing stays as it was.
TEST_F(OutingCommands, AReloadFromAPathThatIsNoFileFailsAndLeavesTheOuting) {
    add({first});
    const std::string fifo = dir.file("PIPE.DAT");
    // A pipe exists but is not a regular file, and opening one for reading normally blocks until a
    // writer appears. The load is expected to turn it down with a reason, which follows the path
    // after a blank line.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        {dir.file("GONE.DAT"), "File Open: Unable to open file " + dir.file("GONE.DAT")},
        {fifo, "File Open: Unable to open file " + fifo + "\n\nNot a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Messages pile up across calls, and the whole list is compared, so each case starts with
        // an empty one.
        messages.clear();
        EXPECT_FALSE(tree.LoadNewOuting(c.path));
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
        EXPECT_EQ(outing(0).DataFilePath, first);
    }
}

TEST_F(OutingCommands, ReplaceOutingCarriesTheOutingColour) {
    add({first});
    // One colour on every lap gives the outing a colour to carry over.
    for (auto& lap : outing(0).Laps) lap.LapColourIndex = 7;
    fileAnswers.push_back(std::vector<std::string>{second, other});
    tree.ReplaceCurrentOuting();
    EXPECT_EQ(outing(0).DataFilePath, second);
    EXPECT_EQ(tree.OutingColorSet(0), 7);

    rebuilds = 0;
    fileAnswers.push_back(std::vector<std::string>{second});  // already held: nothing replaced
    tree.ReplaceCurrentOuting();
    EXPECT_EQ(rebuilds, 1);

    // Slot 5 was never loaded, so the command has nothing to start from and only reports that.
    session.CurrentOuting = 5;
    tree.ReplaceAllOutings();
    EXPECT_EQ(messages.back(), "Replace All Outings: No Outings to replace");
}

TEST_F(OutingCommands, AFailedReplaceLeavesTheColoursAndEveryOtherOuting) {
    add({first, second, other});
    for (auto& lap : outing(0).Laps) lap.LapColourIndex = 3;
    // Lap 1 differs from the rest on purpose: a replace that spread one outing colour over the
    // laps before the open had succeeded would overwrite this 9.
    outing(0).Laps[1].LapColourIndex = 9;
    folder().DatumOuting = 2;
    session.CurrentOuting = 0;
    fileAnswers.push_back(std::vector<std::string>{dir.file("GONE.DAT")});
    tree.ReplaceCurrentOuting();
    EXPECT_EQ(outing(0).Laps[1].LapColourIndex, 9);
    fileAnswers.push_back(std::vector<std::string>{dir.file("GONE.DAT")});
    tree.ReplaceAllOutings();
    EXPECT_TRUE(outing(1).Loaded);
    EXPECT_TRUE(outing(2).Loaded);
    EXPECT_EQ(folder().DatumOuting, 2);

    // With a file that opens, the same command puts it in slot 0, empties slots 1 and 2, and drops
    // the datum that stood on slot 2.
    fileAnswers.push_back(std::vector<std::string>{writeFile("NEW.DAT")});
    tree.ReplaceAllOutings();
    EXPECT_TRUE(outing(0).Loaded);
    EXPECT_FALSE(outing(1).Loaded);
    EXPECT_FALSE(outing(2).Loaded);
    EXPECT_EQ(folder().DatumOuting, -1);
}

TEST_F(OutingCommands, ReplaceGlobalOutingReplacesTheFileWhereverAFolderHoldsIt) {
    for (int f : {0, 1, 2}) {
        folder(f).InUse = core::kTrue;
        // An add goes to the current folder, so the folder has to be switched before each one.
        session.CurrentFolder = static_cast<std::int16_t>(f);
        add({first});
    }
    session.CurrentFolder = 1;
    add({second});  // folder 1 already holds the replacement
    session.CurrentFolder = 0;
    // The file to replace is taken from the selected outing, here the first file in folder 0.
    // Folder 1 keeps it, because replacing it there would leave that folder holding the second
    // file twice.
    session.CurrentOuting = 0;
    fileAnswers.push_back(std::vector<std::string>{second});
    tree.ReplaceGlobalOuting();
    EXPECT_EQ(outing(0, 0).DataFilePath, second);
    EXPECT_EQ(outing(0, 1).DataFilePath, first);
    EXPECT_EQ(outing(0, 2).DataFilePath, second);
    EXPECT_EQ(session.CurrentFolder, 0);  // the folder on screen stays current
}

TEST_F(OutingCommands, TheOutingColourIsLapZerosWhenEveryLapHasOne) {
    struct Case {
        std::vector<std::uint16_t> colours;
        std::int16_t expected;
    };
    // 65535 marks a lap without a colour. Colours 2, 5, 5 give 2, since lap 0 decides; 2, 65535, 5
    // give -1, since one lap has none, even though lap 0 does.
    const Case cases[] = {{{2, 5, 5}, 2}, {{2, 65535, 5}, -1}, {{7, 7, 7}, 7}};
    for (const Case& c : cases) {
        core::OutingRecord& o = makeOuting(0, {"A"}, 3);
        for (std::size_t l = 0; l < 3; ++l) o.Laps[l].LapColourIndex = c.colours[l];
        EXPECT_EQ(tree.OutingColorSet(0), c.expected);
    }
}

}  // namespace
}  // namespace analysis::tree::test
