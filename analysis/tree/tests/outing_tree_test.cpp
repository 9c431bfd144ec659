// The tree's nodes, the current selection and its rules, the node dispatchers, and the tile
// and event-lane numbering of every refresh.

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/core/channel_caches.h"
#include "analysis/tree/tree_split.h"
#include "tree_fixture.h"

namespace analysis::tree::test {
namespace {

using TreeNodes = TreeFixture;

// Lists the tags in node order, so a single comparison checks both which nodes exist and where
// they stand. A tag holds zero-based numbers of three digits for folder, outing, lap and channel,
// joined by colons; "D" marks the datum, and the support items have fixed words.
std::vector<std::string> tags(const OutingTree& tree) {
    std::vector<std::string> out;
    for (const auto& n : tree.nodes()) out.push_back(n.Tag);
    return out;
}

TEST_F(TreeNodes, AFolderWithoutOutingsShowsRootDatumAndSupportOnly) {
    // These values are markers: with no outing loaded, the refresh must leave the zoom window and
    // the right margin as they were.
    folder().TimeZoomRange = {100, 200};
    globals.GraphRightMargin = 123;
    tree.LoadTreeData();
    EXPECT_EQ(tags(tree), (std::vector<std::string>{"000", "000:D", "", "TRAK", "CDEF", "MATH", "CNST"}));
    EXPECT_EQ(tree.nodes()[1].Text, "Datum - (None)");
    EXPECT_EQ(tree.nodes()[3].Text, "(Empty)");
    EXPECT_EQ(tree.traceCount(0), 0);
    EXPECT_EQ(tree.selectedNode(), -1);
    EXPECT_EQ(tree.SelectedNodeKind, 0);
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(folder().TimeZoomRange.Start, 100);
    EXPECT_EQ(globals.GraphRightMargin, 123);
    // The dialog is cancelled, because only its caption matters here: with nothing selected the
    // command adds rather than replaces.
    fileAnswers.push_back(std::nullopt);
    tree.AddReplaceOuting();
    EXPECT_EQ(captions, std::vector<std::string>{"Add New Outing(s)"});
}

TEST_F(TreeNodes, OutingsLapsAndChannelsWithTheirTagsTextsAndPictures) {
    session.CurrentFolder = 1;
    folder(1).InUse = core::kTrue;
    folder(1).FolderName = "Qualifying";
    core::OutingRecord& o = makeOuting(2, std::vector<std::string>(18, "Ch"), 10, 1);
    std::copy_n("Smith   ", 8, o.Driver.begin());
    o.Channels[17].ChannelId = 300;
    o.Channels[4].ChannelId = 1024;
    // Names are fixed-width fields padded with spaces. Filling the field first removes what
    // makeOuting put there, and the node text is expected without the padding.
    o.Channels[17].ChannelName.fill(' ');
    std::copy_n("Throttle", 8, o.Channels[17].ChannelName.begin());
    o.Laps[4].Shown = core::kTrue;
    o.Laps[4].Channels[17].Shown = core::kTrue;
    o.Laps[4].Channels[4].Shown = core::kTrue;
    o.Laps[6].Shown = core::kTrue;  // shown without channels
    o.CurrentLap = 4;
    folder(1).CurrentChannel = 17;
    session.CurrentOuting = 2;
    tree.LoadTreeData();

    // Nodes stand depth first, so a lap is followed by its channels before the next lap. Laps and
    // channels that are not shown get no node, and the empty tag separates the outings from the
    // support items.
    EXPECT_EQ(tags(tree), (std::vector<std::string>{"000", "000:D", "000:002", "000:002:004",
                                                    "000:002:004:004", "000:002:004:017", "000:002:006", "",
                                                    "TRAK", "CDEF", "MATH", "CNST"}));
    const auto& n = tree.nodes();
    EXPECT_EQ(n[0].Text, "Folder - Qualifying      ");
    EXPECT_EQ(n[2].Text, "[001.002.001] - Smith - ");
    // The tag counts laps from 0 and the text from this outing's first lap number, so lap 004
    // reads 005.
    EXPECT_EQ(n[3].Text, "005 - (1:00.000)");
    EXPECT_TRUE(n[3].Expanded);
    EXPECT_FALSE(n[6].Expanded);  // a lap without a channel node stays collapsed
    EXPECT_EQ(n[5].Text, "Throttle");
    EXPECT_EQ(n[4].Picture, 10);
    EXPECT_EQ(n[5].Picture, 21);
    // Parent is an index into the node list: 3 is the node of lap 4.
    EXPECT_EQ(n[5].Parent, 3);
    // Only channels shown in shown laps count as traces, so lap 6 adds none.
    EXPECT_EQ(tree.traceCount(1), 2);
    EXPECT_EQ(tree.selectedNode(), 5);
    EXPECT_EQ(tree.SelectedNodeKind, kChannelNode);
    EXPECT_EQ(redraws, 1);

    // With three laps displayed, the text runs from the current lap over the next two: 005 to 007,
    // and three laps of 60 s make 3:00.000.
    folder(1).LapsDisplayed = 3;
    tree.LoadTreeData();
    EXPECT_EQ(tree.nodes()[3].Text, "005 - 007  (3:00.000)");
    EXPECT_EQ(channelPicture(70), 7);
    // Ids 1024 and 1030 both get picture 10.
    EXPECT_EQ(channelPicture(1030), 10);
}

TEST_F(TreeNodes, TheDatumNodeNamesTheDatumLap) {
    core::OutingRecord& o = makeOuting(3, {"A"});
    o.OutingLabel = "[003.012.004]";
    // The number shown is the lap index plus CountedLaps: 3 + 4 gives 007.
    o.CountedLaps = 4;
    // A lap lasts from its own beacon to the next one, in milliseconds, so 91250 reads 1:31.250.
    o.Laps[4].BeaconTime = o.Laps[3].BeaconTime + 91250;
    folder().DatumOuting = 3;
    folder().DatumLap = 3;
    tree.LoadTreeData();
    EXPECT_EQ(tree.nodes()[1].Text, "Datum - [003.012.004] - 007  (1:31.250)");
}

TEST_F(TreeNodes, TheTrackItemNamesTheLoadedTrackAndItsOfficialLength) {
    core::TrackState& track = session.Track;
    const std::string name = "Silverstone";
    std::fill(track.TrackName.begin(), track.TrackName.end(), ' ');
    std::copy(name.begin(), name.end(), track.TrackName.begin());
    track.TrackLengthDisplay = 4.5f;
    track.Loaded = core::kTrue;
    folder().TrackFile = "C:\\Quorvane\\Tracks\\SILVERSTONE.MAP";
    tree.LoadTreeData();
    EXPECT_EQ(tree.nodes()[3].Tag, "TRAK");
    EXPECT_EQ(tree.nodes()[3].Text, "Silverstone - 4.5");
    // The track itself stays loaded; the folder's empty path alone is enough to make the item read
    // as empty.
    folder().TrackFile.clear();
    tree.LoadTreeData();
    EXPECT_EQ(tree.nodes()[3].Text, "(Empty)") << "a folder without a track file";
}

TEST_F(TreeNodes, LapTextsShowAverageSpeedsWhileALoadedTrackAsksForThem) {
    struct Case {
        bool loaded;
        plot::LapDisplay display;
        const char* lap;
        const char* datum;
    };
    // Lap 2 (shown as 003) takes 90 s: 4.5 over 90 s is 180 an hour.
    const Case cases[] = {
        {false, {}, "003 - (1:30.000)", "Datum - [001.000.001] - 003  (1:30.000)"},
        {true, {4.5f, true}, "003 - (180.0)", "Datum - [001.000.001] - 003  (180.0)"},
        {true, {4.5f, false}, "003 - (1:30.000)", "Datum - [001.000.001] - 003  (1:30.000)"},
        {true, {0.0f, true}, "003 - (1:30.000)", "Datum - [001.000.001] - 003  (1:30.000)"},
        // A track unloaded since: its values no longer count.
        {false, {4.5f, true}, "003 - (1:30.000)", "Datum - [001.000.001] - 003  (1:30.000)"},
    };
    core::OutingRecord& o = makeOuting(0, {"A"});
    // Moving every beacon from 3 onwards by 30 s lengthens lap 2 alone, from 60 s to 90 s. The
    // later laps keep their length, because both of their ends move together.
    for (std::size_t l = 3; l < o.Laps.size(); ++l) o.Laps[l].BeaconTime += 30000;
    show(0, 2, {0});
    o.CurrentLap = 2;
    // The datum is set on the shown lap, so both texts must switch between time and speed
    // together.
    folder().DatumOuting = 0;
    folder().DatumLap = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lap);
        // A speed is shown only when the track is loaded, its option is set and its length is not
        // zero; in the other cases the text falls back to the lap time.
        session.Track.Loaded = c.loaded ? core::kTrue : core::kFalse;
        session.Track.TrackLengthDisplay = c.display.TrackLength;
        session.Track.TrackLapTimeOption = c.display.AvgSpeedDisplay ? core::kTrue : core::kFalse;
        tree.LoadTreeData();
        EXPECT_EQ(tree.nodes()[1].Text, c.datum);
        EXPECT_EQ(tree.nodes()[3].Text, c.lap);
    }
}

TEST_F(TreeNodes, TheZoomWindowsAreFittedToTheReferenceLap) {
    struct Case {
        std::int16_t undoDepth;
        core::TimeZoom before;
        core::TimeZoom after;
    };
    // The lap lasts 90000 ms. A window ending at 95000 is cut to 90000; one starting at 95000 lies
    // past the lap and becomes the whole lap; with no zoom to undo, the whole lap is shown even
    // though the window would fit; a window inside the lap is kept.
    const Case cases[] = {
        {1, {20000, 95000}, {20000, 90000}},
        {1, {95000, 99000}, {0, 90000}},
        {0, {20000, 40000}, {0, 90000}},
        {1, {20000, 40000}, {20000, 40000}},
    };
    core::OutingRecord& o = makeOuting(0, {"A"});
    o.Laps[2].BeaconTime = o.Laps[1].BeaconTime + 90000;
    show(0, 1, {0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.Start);
        folder().TimeZoomUndoCount = c.undoDepth;
        // The refresh overwrites the window, so every case sets it again before loading.
        folder().TimeZoomRange = c.before;
        tree.LoadTreeData();
        EXPECT_EQ(folder().TimeZoomRange.Start, c.after.Start);
        EXPECT_EQ(folder().TimeZoomRange.End, c.after.End);
    }
}

using Selection = TreeFixture;

TEST_F(Selection, TheFindRulesChooseTheFirstShownTrace) {
    makeOuting(2, {"A", "B"});
    makeOuting(5, {"A", "B"});
    folder().CurrentChannel = 1;
    EXPECT_TRUE(tree.FindCurrentOuting());
    EXPECT_EQ(session.CurrentOuting, 5);  // neither shows a lap: the last loaded
    EXPECT_EQ(folder().CurrentChannel, 1);

    // Slot 5 is current at this point, yet slot 2 must win, because the search takes slots in
    // order. Its only shown trace is lap 3, channel 1.
    show(2, 3, {1});
    show(5, 1, {0});
    EXPECT_TRUE(tree.FindCurrentOuting());
    EXPECT_EQ(session.CurrentOuting, 2);
    EXPECT_EQ(folder().CurrentOuting, 2);
    EXPECT_EQ(outing(2).CurrentLap, 3);
    EXPECT_EQ(folder().CurrentChannel, 1);
    // Lap 4 of slot 5 shows no channel, so there is none to find.
    EXPECT_FALSE(tree.FindCurrentChannel(5, 4));
    EXPECT_EQ(tree.NextAvailableCID(0), 0);
    EXPECT_TRUE(tree.OutingNotLoaded("/DATA/OUT2.DAT"));  // letter case counts
    EXPECT_FALSE(tree.OutingNotLoaded("/data/OUT2.DAT"));
}

TEST_F(Selection, ANodeClickSetsTheSelectionFromItsTag) {
    makeOuting(0, {"A", "B", "C"});
    makeOuting(2, {"A", "B", "C"});
    show(2, 4, {1, 2});
    folder().CurrentOuting = 0;
    tree.NodeClick("000:002:004");
    EXPECT_EQ(session.CurrentOuting, 2);
    EXPECT_EQ(folder().CurrentOuting, 2);
    EXPECT_EQ(outing(2).CurrentLap, 4);
    // A lap tag names no channel, so the first one shown in that lap becomes current: 1, not 2.
    EXPECT_EQ(folder().CurrentChannel, 1);
    tree.NodeClick("000:002:004:002");
    EXPECT_EQ(folder().CurrentChannel, 2);
    tree.NodeClick("TRAK");
    EXPECT_EQ(tree.SelectedNodeKind, kSupportItem);
    EXPECT_EQ(folder().CurrentChannel, 2);
    // Only the session's selection is moved away; the folder still remembers slot 2, and the click
    // on the datum node brings the session back to it.
    session.CurrentOuting = 0;
    tree.NodeClick("000:D");
    EXPECT_EQ(session.CurrentOuting, 2);
    // Every click relabels the axis channel and redraws no window; the combined histogram, which
    // sums the axis channel, is drawn again.
    EXPECT_EQ(labelRedraws, 4);
    EXPECT_EQ(redraws, 0);
    EXPECT_EQ(histogramRedraws, 0);
    session.Options.HistoTotal = core::kTrue;
    tree.NodeClick("000:002:004:001");
    EXPECT_EQ(labelRedraws, 5);
    EXPECT_EQ(histogramRedraws, 1);
}

TEST_F(Selection, TheDispatchersActByTheKindOfTheSelectedNode) {
    struct Case {
        std::int16_t kind;
        const char* outing;
        const char* lap;
        const char* channel;
    };
    // The expected texts are dialog captions, and an empty one means that no dialog opened. Each
    // command replaces when the selected node lies at its level and otherwise adds. The lap
    // command also replaces from a channel node, while a support item lets only the outing command
    // through.
    const Case cases[] = {
        {0, "Add New Outing(s)", "Add Lap(s) To Outing", "Add Channel(s) to Lap"},
        {kFolderNode, "Add New Outing(s)", "Add Lap(s) To Outing", "Add Channel(s) to Lap"},
        {kSupportItem, "Add New Outing(s)", "", ""},
        {kOutingNode, "Replace Outing", "Add Lap(s) To Outing", "Add Channel(s) to Lap"},
        {kLapNode, "Add New Outing(s)", "Replace Lap in Outing", "Add Channel(s) to Lap"},
        {kChannelNode, "Add New Outing(s)", "Replace Lap in Outing", "Replace Channel in Lap"},
    };
    makeOuting(0, {"A"});
    show(0, 0, {0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto run = [&](void (OutingTree::*command)()) {
            captions.clear();
            // The kind is set again before each command, so that nothing an earlier command did to
            // the selection decides the next one.
            tree.SelectedNodeKind = c.kind;
            (tree.*command)();
            return captions.empty() ? std::string() : captions.front();
        };
        EXPECT_EQ(run(&OutingTree::AddReplaceOuting), c.outing);
        EXPECT_EQ(run(&OutingTree::AddReplaceLap), c.lap);
        EXPECT_EQ(run(&OutingTree::AddReplaceChannel), c.channel);
    }
}

using Numbering = TreeFixture;

TEST_F(Numbering, TracesOfOneChannelNameShareATileInWalkOrder) {
    for (int slot : {0, 1}) {
        makeOuting(slot, {"A", "B"});
        show(slot, 3, {0, 1});
        show(slot, 4, {0, 1});
    }
    tree.GetTileCount();
    EXPECT_EQ(globals.TileCount, 2);
    // TileFill holds the highest field number and not a count: four traces on a tile give 3.
    EXPECT_EQ(globals.TileFill[0], 3);
    EXPECT_EQ(globals.TileFill[1], 3);
    EXPECT_EQ(lc(1, 3, 0).TileNumber, 0);
    // The walk goes by outing, then lap: slot 0 takes fields 0 and 1 with laps 3 and 4, so lap 3
    // of slot 1 gets field 2.
    EXPECT_EQ(lc(1, 3, 0).TileField, 2);
    EXPECT_EQ(lc(1, 4, 1).TileNumber, 1);
    EXPECT_EQ(lc(1, 4, 1).TileField, 3);

    // A hidden outing is skipped, so slot 1 now starts at field 0. The skipped traces are not
    // reset and still carry their earlier numbers.
    outing(0).Hidden = core::kTrue;
    tree.GetTileCount();
    EXPECT_EQ(lc(1, 3, 0).TileField, 0);
    EXPECT_EQ(lc(1, 4, 0).TileField, 1);
    EXPECT_EQ(lc(0, 4, 0).TileField, 1);  // the hidden outing keeps its numbers
}

TEST_F(Numbering, TileNamesCompareTheirFirstSixteenCharactersExactly) {
    // The first two names agree in their first sixteen characters, "Suspension Front", and share
    // tile 0. Letter case separates "rpm" on tile 1 from "RPM" on tile 2, and "Gear " takes tile
    // 3.
    makeOuting(0, {"Suspension Front L", "Suspension Front R", "rpm", "RPM", "Gear "});
    show(0, 0, {0, 1, 2, 3, 4});
    tree.GetTileCount();
    EXPECT_EQ(globals.TileCount, 4);
    EXPECT_EQ(lc(0, 0, 1).TileNumber, 0);
    EXPECT_EQ(lc(0, 0, 3).TileNumber, 2);
}

TEST_F(Numbering, MoreChannelNamesThanTheTileTablesHoldShareTheLastTile) {
    std::vector<std::string> names;
    for (int i = 0; i < 1030; ++i) names.push_back("C" + std::to_string(i));
    makeOuting(0, names, 1);
    outing(0).Laps[0].Shown = core::kTrue;
    for (auto& l : outing(0).Laps[0].Channels) l.Shown = core::kTrue;
    tree.GetTileCount();
    EXPECT_EQ(globals.TileCount, 1024);
    EXPECT_EQ(globals.TileFill.size(), kTileTableSize);
    // Traces 0 to 1022 each get a tile of their own. The remaining seven, 1023 to 1029, share tile
    // 1023, so its highest field is 6.
    EXPECT_EQ(lc(0, 0, 1029).TileNumber, 1023);
    EXPECT_EQ(globals.TileFill[1023], 6);
}

TEST_F(Numbering, EventLanesGoToShownTracesWithMarkersHiddenOutingsIncluded) {
    makeOuting(0, {"A", "B", "C"});
    makeOuting(1, {"A"});
    outing(0).Channels[0].EventFlag = core::kTrue;
    outing(0).Channels[2].EventFlag = core::kTrue;
    outing(1).Channels[0].EventFlag = core::kTrue;
    outing(0).Hidden = core::kTrue;
    show(0, 0, {0, 1, 2});
    show(1, 2, {0});
    // Channel 1 has no event flag, so the numbering must pass over it; the 9 shows whether its
    // index was written.
    lc(0, 0, 1).EventIndex = 9;
    tree.GetEventCount();
    // Lanes run on across outings: channels 0 and 2 of slot 0 take lanes 0 and 1, and slot 1
    // continues with 2. The hidden outing counts here, although the tile numbering skips it.
    EXPECT_EQ(lc(0, 0, 0).EventIndex, 0);
    EXPECT_EQ(lc(0, 0, 2).EventIndex, 1);
    EXPECT_EQ(lc(1, 2, 0).EventIndex, 2);
    EXPECT_EQ(lc(0, 0, 1).EventIndex, 9);
}

TEST_F(Numbering, DeltaMathChannelsAreClearedAndTheDatumGoes) {
    std::vector<std::string> names(46, "L");
    core::OutingRecord& o = makeOuting(0, names);
    o.LoggedChannelCount = 40;
    o.CompiledMath.resize(3);
    // A math channel depends on the datum when its tokens contain Delta as an operator. Entry 2
    // belongs to channel 45.
    o.CompiledMath[2].Tokens = {{"001", core::kTokenChannel}, {"Delta", core::kTokenOperator}};
    // The same word as a number token does not count, so channel 44, which belongs to entry 1,
    // must keep its samples.
    o.CompiledMath[1].Tokens = {{"Delta", core::kTokenNumber}};
    // All samples start out valid, so any that are invalid afterwards were cleared by deleting the
    // datum.
    for (auto& lap : o.Laps)
        for (auto& l : lap.Channels) l.SamplesValid = core::kTrue;
    folder().DatumOuting = 0;
    folder().DatumLap = 4;
    tree.DeleteDatum();
    EXPECT_EQ(folder().DatumOuting, -1);
    EXPECT_EQ(folder().DatumLap, 0);
    for (std::size_t j = 0; j < static_cast<std::size_t>(o.LapCount); ++j) {
        EXPECT_FALSE(o.Laps[j].Channels[45].SamplesValid);
        EXPECT_TRUE(o.Laps[j].Channels[44].SamplesValid);
    }
}

TEST(TreeDivider, ADropMovesTheDividerOnlyBetweenItsLimits) {
    // An outer height of 10,000 twips and the tree's top at 400.
    struct Case {
        std::int32_t barTop;
        float divider;
    };
    // A drop is accepted when the bar lies more than 250 below the tree's top and more than 1,250
    // above the bottom, which here means 651 to 8749. The new divider is the bar's share of the
    // height, so 3000 of 10000 gives 0.3. Any other drop keeps the old 0.5.
    const Case cases[] = {
        {3000, 0.3f},   {650, 0.5f},                    // 250 below the tree's top is not enough
        {651, 0.0651f}, {8749, 0.8749f}, {8750, 0.5f},  // 1,250 above the bottom is too low
        {-20, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barTop);
        EXPECT_FLOAT_EQ(dividerAfterDrop(0.5f, c.barTop, 400, 10000), c.divider);
    }
    // This is the way back from share to position: half of 13000 is 6500.
    EXPECT_EQ(lowerPaneTop(0.5f, 13000), 6500);
    EXPECT_EQ(lowerPaneTop(0.3f, 9000), 2700);
}

}  // namespace
}  // namespace analysis::tree::test
