// The lap, channel, colour, folder and channel-dialog commands on outings made in memory.

#include <gtest/gtest.h>

#include "tree_fixture.h"

namespace analysis::tree::test {
namespace {

// One loaded outing with lap 3 current and showing channels 0 and 1. Colour 19 is the last palette
// index, so a single step shows as a wrap to 0 and a plain copy as 19.
class LapCommands : public TreeFixture {
protected:
    void SetUp() override {
        makeOuting(0, {"RPM", "Speed", "Gear"});
        show(0, 3, {0, 1});
        outing(0).CurrentLap = 3;
        lc(0, 3, 1).ColourIndex = 19;
    }
};

TEST_F(LapCommands, EveryLapCommandRefusesInEntireOuting) {
    struct Case {
        // Pointers to members let one loop run all seven commands from the same state; none of
        // them may change it.
        void (OutingTree::*command)();
        const char* message;
    };
    const Case cases[] = {
        {&OutingTree::AddNextLap, "Add Laps: Cannot add lap when 'Entire Outing' is selected"},
        {&OutingTree::AddPreviousLap, "Add Laps: Cannot add lap when 'Entire Outing' is selected"},
        {&OutingTree::AddAnotherLap, "Add Laps: Cannot add a lap when 'Entire Outing' is selected"},
        {&OutingTree::ReplaceCurrentLap, "Replace Lap: Cannot replace lap when 'Entire Outing' is selected"},
        {&OutingTree::DeleteCurrentLap, "Delete Lap: Cannot delete lap when 'Entire Outing' is selected"},
        {&OutingTree::ReplaceWithNextLap, "Replace Lap: Cannot replace lap when 'Entire Outing' is selected"},
        {&OutingTree::ReplaceWithPrevious,
         "Replace Lap: Cannot replace lap when 'Entire Outing' is selected"},
    };
    folder().LapsDisplayed = core::kEntireOuting;
    for (const Case& c : cases) {
        messages.clear();
        (tree.*c.command)();
        EXPECT_EQ(messages, std::vector<std::string>{c.message});
    }
    // Refusing comes before the picker and before any change: lap 3 is still alone, no dialog
    // caption was recorded and the tree was not rebuilt.
    EXPECT_EQ(shownLaps(0), std::vector<int>{3});
    EXPECT_TRUE(captions.empty());
    EXPECT_EQ(rebuilds, 0);
}

TEST_F(LapCommands, AddNextAndPreviousCopyTheChannelsOneColourOn) {
    tree.AddNextLap();
    EXPECT_EQ(shownLaps(0), (std::vector<int>{3, 4}));
    EXPECT_EQ(outing(0).CurrentLap, 4);
    EXPECT_EQ(shownChannels(0, 4), (std::vector<int>{0, 1}));
    EXPECT_EQ(lc(0, 4, 1).ColourIndex, 0);  // 19 wraps to 0
    tree.AddNextLap();
    tree.AddNextLap();  // lap 5 is the in-lap: nothing more
    EXPECT_EQ(outing(0).CurrentLap, 5);
    const int before = rebuilds;
    tree.AddNextLap();
    EXPECT_EQ(rebuilds, before);
    // Lap 0 has no lap before it, so this must end without a rebuild as well.
    outing(0).CurrentLap = 0;
    tree.AddPreviousLap();
    EXPECT_EQ(rebuilds, before);
}

TEST_F(LapCommands, AddLapsChainsTheColoursThroughTheChosenLaps) {
    // The picks are not in lap order: colours follow the order picked, 19 to 0, 1 and 2, and the
    // last pick, lap 2, ends as the current lap.
    lapAnswers.push_back(std::vector<std::int16_t>{1, 5, 2});
    tree.AddAnotherLap();
    EXPECT_EQ(captions, std::vector<std::string>{"Add Lap(s) To Outing"});
    EXPECT_EQ(lc(0, 1, 1).ColourIndex, 0);
    EXPECT_EQ(lc(0, 5, 1).ColourIndex, 1);
    EXPECT_EQ(lc(0, 2, 1).ColourIndex, 2);
    EXPECT_EQ(outing(0).CurrentLap, 2);
    EXPECT_EQ(shownLaps(0), (std::vector<int>{1, 2, 3, 5}));

    lapAnswers.push_back(std::vector<std::int16_t>{});  // confirmed with none: only a refresh
    const int before = rebuilds;
    tree.AddAnotherLap();
    EXPECT_EQ(rebuilds, before + 1);
}

TEST_F(LapCommands, ReplaceLapMovesTheSelectionToTheChosenLap) {
    // Only the first pick is used; lap 4 must stay hidden.
    lapAnswers.push_back(std::vector<std::int16_t>{1, 4});
    tree.ReplaceCurrentLap();
    EXPECT_EQ(shownLaps(0), std::vector<int>{1});
    EXPECT_EQ(shownChannels(0, 1), (std::vector<int>{0, 1}));
    EXPECT_TRUE(shownChannels(0, 3).empty());
    // The colour is moved without a palette step, and the lap left keeps its index although it
    // shows nothing.
    EXPECT_EQ(lc(0, 1, 1).ColourIndex, 19);
    EXPECT_EQ(lc(0, 3, 1).ColourIndex, 19);
    EXPECT_EQ(outing(0).CurrentLap, 1);
}

TEST_F(LapCommands, APickConfirmedWithNoLapChosenKeepsTheCurrentAndTheDatumLap) {
    lapAnswers.push_back(std::vector<std::int16_t>{});
    tree.ReplaceCurrentLap();
    EXPECT_EQ(outing(0).CurrentLap, 3);
    EXPECT_EQ(shownLaps(0), std::vector<int>{3});
    EXPECT_EQ(shownChannels(0, 3), (std::vector<int>{0, 1}));

    makeOuting(4, {"RPM"});
    // The datum sits in another slot than the current outing, so the last check proves that the
    // temporary switch to slot 4 is undone.
    folder().DatumOuting = 4;
    folder().DatumLap = 2;
    lapAnswers.push_back(std::vector<std::int16_t>{});
    const int before = rebuilds;
    tree.ReplaceDatumLap();
    EXPECT_EQ(folder().DatumLap, 2);
    EXPECT_EQ(rebuilds, before + 1) << "the colours chosen in the dialog show";
    EXPECT_EQ(session.CurrentOuting, 0);
}

TEST_F(LapCommands, DeleteLapMakesTheLowestShownLapCurrentAndTheLastRemovesTheOuting) {
    // Lap 1 shows only channel 2 and lap 5 only channel 0, so the current channel tells which lap
    // was chosen after the delete.
    show(0, 1, {2});
    show(0, 5, {0});
    outing(0).CurrentLap = 3;
    tree.DeleteCurrentLap();
    EXPECT_EQ(shownLaps(0), (std::vector<int>{1, 5}));
    EXPECT_EQ(outing(0).CurrentLap, 1);
    EXPECT_EQ(folder().CurrentChannel, 2);
    tree.DeleteCurrentLap();
    tree.DeleteCurrentLap();
    EXPECT_FALSE(outing(0).Loaded);
}

TEST_F(LapCommands, SteppingCarriesTheChannelsAndHidesTheLapLeft) {
    // Channel 2 in lap 4 must be overwritten by the step, not merged with channels 0 and 1.
    show(0, 4, {2});
    // The lap colour belongs to lap 3 and must not travel with its channels; lap 4 still has none
    // afterwards.
    outing(0).Laps[3].LapColourIndex = 6;
    tree.ReplaceWithNextLap();
    EXPECT_EQ(shownLaps(0), std::vector<int>{4});
    EXPECT_EQ(shownChannels(0, 4), (std::vector<int>{0, 1}));
    EXPECT_EQ(lc(0, 4, 1).ColourIndex, 19);
    EXPECT_EQ(outing(0).Laps[4].LapColourIndex, core::kOwnChannelColours);
    tree.ReplaceWithPrevious();
    EXPECT_EQ(outing(0).CurrentLap, 3);
    // Both ends of the outing: back from lap 0 and on from lap 5 must return without a rebuild.
    outing(0).CurrentLap = 0;
    show(0, 0, {0});
    const int before = rebuilds;
    tree.ReplaceWithPrevious();
    outing(0).CurrentLap = 5;
    tree.ReplaceWithNextLap();
    EXPECT_EQ(rebuilds, before);
}

TEST_F(LapCommands, TheDatumLapIsChosenInTheDatumOutingAndTheCurrentOutingComesBack) {
    makeOuting(4, {"RPM"});
    folder().DatumOuting = 4;
    // A cancelled pick leaves datum lap 0 and skips the refresh, where a confirmed empty one would
    // rebuild.
    lapAnswers.push_back(std::nullopt);
    tree.ReplaceDatumLap();
    EXPECT_EQ(folder().DatumLap, 0);
    EXPECT_EQ(rebuilds, 0);
    lapAnswers.push_back(std::vector<std::int16_t>{5, 2});
    tree.ReplaceDatumLap();
    EXPECT_EQ(folder().DatumLap, 5);
    EXPECT_EQ(session.CurrentOuting, 0);
    EXPECT_EQ(folder().CurrentOuting, 0);
    // With no datum outing the command ends before the picker opens, so no caption is recorded.
    folder().DatumOuting = -1;
    captions.clear();
    tree.ReplaceDatumLap();
    EXPECT_TRUE(captions.empty());
}

class ChannelCommands : public TreeFixture {
protected:
    // Slot 2 holds A and B in the opposite order to slot 0, so a command that matched by index and
    // not by name would fail. The laps are shown with no channels, which leaves each test to set
    // its own.
    void SetUp() override {
        makeOuting(0, {"A", "B", "C"});
        makeOuting(2, {"B", "A"});
        outing(0).Channels[0].ColourIndex = 3;
        outing(0).Channels[1].ColourIndex = 7;
        show(0, 1, {});
        show(0, 2, {});
        show(2, 0, {});
        outing(0).CurrentLap = 1;
    }
    void pick(std::vector<std::string> names) { channelAnswers.push_back(std::move(names)); }
};

TEST_F(ChannelCommands, AddGlobalStepsTheColoursFromTheChannelsOwn) {
    // The lower-case a finds channel A, so names match without regard to case.
    pick({"a", "B"});
    tree.AddGlobalChannels();
    EXPECT_EQ(lc(0, 1, 0).ColourIndex, 3);
    EXPECT_EQ(lc(0, 1, 1).ColourIndex, 7);
    // The first lap takes the channels' own colours 3 and 7; later laps run on from 7, giving 8
    // and 9 in lap 2, then 10 and 11 in slot 2.
    EXPECT_EQ(lc(0, 2, 0).ColourIndex, 8);
    EXPECT_EQ(lc(0, 2, 1).ColourIndex, 9);
    EXPECT_EQ(lc(2, 0, 1).ColourIndex, 10);  // "A" of slot 2
    EXPECT_EQ(lc(2, 0, 0).ColourIndex, 11);
    EXPECT_EQ(shownChannels(2, 0), (std::vector<int>{0, 1}));
}

TEST_F(ChannelCommands, AddAndReplaceInTheCurrentLap) {
    pick({"C", "Missing", "A"});
    tree.AddAnotherChannel();
    EXPECT_EQ(shownChannels(0, 1), (std::vector<int>{0, 2}));
    EXPECT_EQ(folder().CurrentChannel, 0);
    pick({"B"});
    tree.ReplaceCurrentChannel();
    EXPECT_EQ(shownChannels(0, 1), (std::vector<int>{1, 2}));
    EXPECT_EQ(folder().CurrentChannel, 1);
    channelAnswers.push_back(std::nullopt);  // cancelled, or OK with nothing chosen
    const int before = rebuilds;
    tree.ReplaceCurrentChannel();
    EXPECT_EQ(rebuilds, before);
    EXPECT_EQ(shownChannels(0, 1), (std::vector<int>{1, 2}));

    for (auto& o : folder().Outings) o.Loaded = core::kFalse;
    tree.AddAnotherChannel();
    EXPECT_EQ(messages.back(), "Add Channels: No Outing Loaded");
}

TEST_F(ChannelCommands, ReplaceAllAndReplaceGlobal) {
    lc(0, 1, 2).Shown = core::kTrue;
    lc(0, 2, 2).Shown = core::kTrue;
    pick({"A"});
    tree.ReplaceAllChannels();
    EXPECT_EQ(shownChannels(0, 1), std::vector<int>{0});
    EXPECT_EQ(shownChannels(0, 2), std::vector<int>{0});
    EXPECT_EQ(shownChannels(2, 0), std::vector<int>{1});
    EXPECT_EQ(folder().CurrentChannel, 0);

    pick({"B", "C"});
    tree.ReplaceGlobalChannel();  // A is replaced by B wherever A is shown
    EXPECT_EQ(shownChannels(0, 1), std::vector<int>{1});
    EXPECT_EQ(shownChannels(2, 0), std::vector<int>{0});
    // B starts from its own colour 7 in the first lap found and steps on by one for each later
    // lap.
    EXPECT_EQ(lc(0, 1, 1).ColourIndex, 7);
    EXPECT_EQ(lc(0, 2, 1).ColourIndex, 8);
    EXPECT_EQ(lc(2, 0, 0).ColourIndex, 9);
}

TEST_F(ChannelCommands, DeletingTheLastChannelHidesTheLapAndThenTheOuting) {
    // Each lap shows a single channel, so one delete hides its lap and the second leaves no lap to
    // show.
    lc(0, 1, 0).Shown = core::kTrue;
    lc(0, 2, 1).Shown = core::kTrue;
    folder().CurrentChannel = 0;
    tree.DeleteCurrentChannel();
    EXPECT_EQ(shownLaps(0), std::vector<int>{2});
    EXPECT_EQ(outing(0).CurrentLap, 2);
    EXPECT_EQ(folder().CurrentChannel, 1);
    tree.DeleteCurrentChannel();
    EXPECT_FALSE(outing(0).Loaded);
}

TEST_F(ChannelCommands, DeleteGlobalHidesTheChannelEverywhere) {
    lc(0, 1, 0).Shown = core::kTrue;
    lc(0, 1, 2).Shown = core::kTrue;
    // A is index 1 in slot 2 and the only channel shown there, so removing it by name unloads that
    // outing while C keeps slot 0.
    lc(2, 0, 1).Shown = core::kTrue;
    folder().CurrentChannel = 0;
    tree.DeleteGlobalChannel();
    EXPECT_EQ(shownChannels(0, 1), std::vector<int>{2});
    EXPECT_EQ(shownLaps(0), std::vector<int>{1});  // lap 2 showed nothing: hidden
    EXPECT_FALSE(outing(2).Loaded);
    EXPECT_TRUE(outing(0).Loaded);
}

using ColourCommands = LapCommands;

TEST_F(ColourCommands, ChannelLapAndOutingColours) {
    folder().CurrentChannel = 1;
    colourAnswer = 19;  // the colour it has: nothing happens
    tree.ChangeChannelColor();
    EXPECT_EQ(redraws, 0);
    colourAnswer = 5;
    tree.ChangeChannelColor();
    EXPECT_EQ(lc(0, 3, 1).ColourIndex, 5);
    EXPECT_EQ(outing(0).Channels[1].ColourIndex, 5);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(captions.back(), "colour -1");

    colourAnswer.reset();  // cancelled
    tree.ChangeLapColor();
    EXPECT_EQ(outing(0).Laps[3].LapColourIndex, core::kOwnChannelColours);
    colourAnswer = 8;
    tree.ChangeLapColor();
    EXPECT_EQ(outing(0).Laps[3].LapColourIndex, 8);
    EXPECT_EQ(captions.back(), "colour 0");
    tree.UndoLapColor();
    EXPECT_EQ(outing(0).Laps[3].LapColourIndex, core::kOwnChannelColours);
    // The answer 8 still stands, so every lap takes it and OutingColorSet can report one colour;
    // undoing gives -1 again.
    tree.ChangeOutingColor();
    EXPECT_EQ(tree.OutingColorSet(0), 8);
    tree.UndoOutingColor();
    EXPECT_EQ(tree.OutingColorSet(0), -1);
}

TEST_F(ColourCommands, ScaleDialogsClearTheChangedChannelAndTheMathChannels) {
    // RPM is index 1 here and 0 in slot 0. With two logged channels, those from index 2 on, Math
    // at 5 included, count as math channels.
    makeOuting(1, {"Gear", "RPM", "x", "y", "z", "Math"});
    outing(1).LoggedChannelCount = 2;
    for (int s : {0, 1})
        for (auto& lap : outing(s).Laps)
            for (auto& l : lap.Channels) l.SamplesValid = core::kTrue;
    folder().CurrentChannel = 0;
    globals.ActiveWindowType = plot::kFrequency;
    tree.GraphScalings();
    EXPECT_EQ(captions.back(), "fft 0");
    globals.ActiveWindowType = plot::kTimeGraph;
    // An answer with false redraws but leaves the samples valid; true clears them for RPM in both
    // outings and for Math, while Gear in slot 1 stays valid.
    scaleAnswer = ScaleEdit{false};
    tree.GraphScalings();
    EXPECT_TRUE(lc(1, 0, 1).SamplesValid);
    scaleAnswer = ScaleEdit{true};
    tree.GraphScalings();
    EXPECT_FALSE(lc(0, 0, 0).SamplesValid);
    EXPECT_FALSE(lc(1, 0, 1).SamplesValid);
    EXPECT_TRUE(lc(1, 0, 0).SamplesValid);
    EXPECT_FALSE(lc(1, 0, 5).SamplesValid);
    EXPECT_EQ(redraws, 3);
    scaleAnswer.reset();
    tree.GraphScalings();
    EXPECT_EQ(redraws, 3);
}

using FolderCommands = TreeFixture;

TEST_F(FolderCommands, ANewFolderTakesTheNextTabItsNameAndItsFirstOuting) {
    const std::string file = writeFile("RUN.DAT");
    // One tab exists, so the new folder becomes index 1. The lambdas count tabs and note
    // selections in these locals, which stand in for the window.
    int tabs = 1;
    std::vector<int> selected;
    tree.services().FolderTabCount = [&] { return tabs; };
    tree.services().AddFolderTab = [&](int) { ++tabs; };
    tree.services().SelectFolderTab = [&](int f) { selected.push_back(f); };
    // The name is cut to 16 characters, which leaves A very long fold.
    inputAnswer = "A very long folder name";
    // Only the first file is loaded; slot 1 stays empty although two were picked.
    fileAnswers.push_back(std::vector<std::string>{file, dir.file("IGNORED.DAT")});
    tree.AddAnotherFolder();
    EXPECT_EQ(folder(1).FolderName, "A very long fold");
    EXPECT_TRUE(folder(1).InUse);
    EXPECT_TRUE(outing(0, 1).Loaded);
    EXPECT_FALSE(outing(1, 1).Loaded);
    EXPECT_EQ(selected, std::vector<int>{1});
    EXPECT_EQ(session.CurrentFolder, 0);  // the tab switch makes the new folder current

    tabs = 15;
    fileAnswers.push_back(std::vector<std::string>{file});
    tree.AddAnotherFolder();
    EXPECT_EQ(messages.back(), "New Folder: Maximum number of Folders loaded");
    EXPECT_FALSE(folder(15).InUse);
}

TEST_F(FolderCommands, DeletingAFolderMovesTheLaterFoldersDown) {
    for (int f = 0; f < 5; ++f) {
        folder(f).InUse = core::kTrue;
        folder(f).FolderName = "F" + std::to_string(f);
    }
    std::vector<std::pair<int, int>> moves;
    tree.services().MoveFolderLayouts = [&](int from, int to) { moves.push_back({from, to}); };
    // Deleting folder 2 of five shifts F3 to 2 and F4 to 3 and frees index 4.
    session.CurrentFolder = 2;
    tree.DeleteCurrentFolder();
    EXPECT_EQ(folder(2).FolderName, "F3");
    EXPECT_EQ(folder(3).FolderName, "F4");
    EXPECT_FALSE(folder(4).InUse);
    // The nearest folder moves first, so no layout is overwritten before it has itself moved down.
    EXPECT_EQ(moves.front(), (std::pair<int, int>{3, 2}));
    EXPECT_EQ(session.CurrentFolder, 0);
}

}  // namespace
}  // namespace analysis::tree::test
