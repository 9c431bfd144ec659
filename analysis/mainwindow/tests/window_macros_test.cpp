// Window macros: what a save writes (and keeps when it fails part way), what a restore closes,
// reads and shows, and channel groups applied to the current lap.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/window_layout.h"
#include "analysis/mainwindow/window_macros.h"
#include "platform/core/cp1252.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::mainwindow {
namespace {

// A loaded outing of named channels over `laps` shown laps; channel i has colour i + 1.
core::OutingRecord makeOuting(const std::vector<std::string>& names, int laps = 2) {
    core::OutingRecord o;
    o.Loaded = core::kTrue;
    o.LapCount = static_cast<std::int16_t>(laps);
    o.ChannelCount = static_cast<std::int16_t>(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        core::ChannelRecord c;
        platform::storeText(c.ShortName, names[i]);
        platform::storeText(c.ChannelName, names[i]);
        // Colours start at 1, so the channel at index 2 gets 3. The group test relies on this to
        // tell a channel's own colour from the 9 it writes into the laps.
        c.ColourIndex = static_cast<std::int16_t>(i + 1);
        o.Channels.push_back(c);
    }
    // There is one entry more than the lap count: two laps give indices 0 to 2. The tests address
    // entry 0 as well as the numbered laps.
    o.Laps.resize(static_cast<std::size_t>(laps) + 1);
    for (auto& lap : o.Laps) {
        lap.Shown = core::kTrue;
        // The lap's channels keep their default state, which is not shown. Tests switch on the
        // ones they need.
        lap.Channels.resize(names.size());
    }
    return o;
}

// Gives the indices in ascending channel order, whatever order a macro or group lists the names
// in: a list of "speed,Missing,RPM," over Throttle, RPM, Speed reads back as {1, 2}.
std::vector<int> shownIn(const core::OutingRecord& o, int lap) {
    std::vector<int> shown;
    const auto& channels = o.Laps[static_cast<std::size_t>(lap)].Channels;
    for (std::size_t c = 0; c < channels.size(); ++c) {
        if (channels[c].Shown) shown.push_back(static_cast<int>(c));
    }
    return shown;
}

// Records what a restore asks of the windows; a closed window clears its Active flag.
class RestoreRecordingHost : public WindowHost {
public:
    explicit RestoreRecordingHost(FolderWindowRegistry& registry) : m_registry(registry) {}
    void closeWindow(int, WindowKind kind) override {
        // Recorded even when the window was not open, so a test sees the full list of kinds that a
        // restore closes.
        closed.push_back(kind);
        m_registry.layout(kind).Active = 0;
    }
    void drawWindow(int, WindowKind kind) override {
        drawn.push_back(kind);
        // Drawing marks the kind open, so the registry agrees with the list of drawn windows.
        m_registry.layout(kind).Active = -1;
    }
    std::vector<WindowKind> closed;
    std::vector<WindowKind> drawn;

private:
    FolderWindowRegistry& m_registry;
};

// The tests work in folder 3 with a settings store of their own. The registry holds the layouts,
// the host records what is asked of the windows, and loadTreeData stands in for the tree rebuild
// that a restore runs after it has changed both layouts and channels.
class MacroTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(s.ok());
        store = std::move(*s);
        session.CurrentFolder = 3;
        // The tree's rebuild redraws the folder's open windows when it holds an outing.
        loadTreeData = [this] {
            // Counted before the outing check, so a rebuild of an empty folder counts too.
            ++treeLoads;
            if (core::IsOutingLoaded(session.currentFolder())) registry.redrawOpenWindows(3, host);
        };
    }
    core::FolderRecord& folder() { return session.Folders[3]; }
    // Lists the macro's window subsections that hold at least one value, in the order of
    // kMacroKinds and not in the order of opening. A kind outside that list would go unnoticed
    // here and needs a check of its own.
    std::vector<std::string> subsections(int number) {
        std::vector<std::string> found;
        for (WindowKind k : kMacroKinds) {
            const std::string sub =
                "Analysis\\" + macroSection(number) + "\\" + std::string(macroSubsection(k));
            if (!store->getAllSettings(sub).empty()) found.emplace_back(macroSubsection(k));
        }
        return found;
    }
    // Sets the layouts directly without going through the host, so nothing is added to its drawn
    // list.
    void openWindows(std::initializer_list<WindowKind> kinds) {
        for (WindowKind k : kinds) registry.layout(k) = {-1, 100, 200, 3000, 4000, 0, 0.5f, 0.5f};
    }

    test_support::ScratchDir dir;
    std::unique_ptr<platform::SettingsStore> store;
    core::AnalysisSession session;
    FolderWindowRegistry registry;
    // Holds a reference to the registry above. Tests reset the registry by assignment, which keeps
    // the object, so the reference stays valid.
    RestoreRecordingHost host{registry};
    std::function<void()> loadTreeData;
    int treeLoads = 0;
};

TEST_F(MacroTest, ASaveWritesTheNameTheOpenWindowsAndTheShownChannelsReplacingTheSlot) {
    auto outing = makeOuting({"RPM", "Speed", "Water Temp", "Oil Temp"});
    // Only entry 0 of the laps gets shown channels, and the saved list must come from there. Index
    // 2, Water Temp, is left out and must be missing from the list.
    for (int c : {0, 1, 3}) outing.Laps[0].Channels[static_cast<std::size_t>(c)].Shown = core::kTrue;
    openWindows({WindowKind::Distance, WindowKind::Plot3D});
    ASSERT_TRUE(SaveMacro(*store, 4, "Old", registry, outing));
    ASSERT_EQ(subsections(4), (std::vector<std::string>{"Distance", "Plot3D"}));

    // Clears the open marks of Distance and Plot3D. Otherwise the second save would record them
    // again, and rows left over from the first save could not be told apart.
    registry = FolderWindowRegistry{};
    // The numeric display carries the contour map's type code but is never recorded.
    openWindows({WindowKind::Histo, WindowKind::Graph, WindowKind::Numeric, WindowKind::TrackMap});
    ASSERT_TRUE(SaveMacro(*store, 4, "Engine view", registry, outing));
    const auto values = store->getAllSettings("Analysis\\Macro4");
    // Two values exactly: the parent section does not return the values of its window subsections.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0], (std::pair<std::string, std::string>{"Name", "Engine view"}));
    // The last name has its comma too. A restore ignores text after the last comma, so a list
    // without it would lose Oil Temp.
    EXPECT_EQ(values[1], (std::pair<std::string, std::string>{"Channels", "RPM,Speed,Oil Temp,"}));
    EXPECT_EQ(subsections(4), (std::vector<std::string>{"Graph", "Histo"}));
    EXPECT_TRUE(store->getAllSettings("Analysis\\Macro4\\TrackMap").empty());
    EXPECT_EQ(store->getString("Analysis\\Macro4\\Histo", "Active"), "True");
    EXPECT_EQ(store->getString("Analysis\\Macro4\\Histo", "Width"), "3000");
    EXPECT_EQ(macroName(*store, 4), "Engine view");
    EXPECT_FALSE(macroName(*store, 5).has_value());
}

TEST_F(MacroTest, ASaveThatFailsPartWayKeepsTheStoredMacro) {
    auto outing = makeOuting({"RPM", "Speed"});
    outing.Laps[0].Channels[0].Shown = core::kTrue;
    openWindows({WindowKind::Graph});
    ASSERT_TRUE(SaveMacro(*store, 2, "Kept", registry, outing));
    // Taken before the refused save, so that the name and the channel list can be compared as a
    // whole afterwards.
    const auto before = store->getAllSettings("Analysis\\Macro2");
    {
        // A rule of the store refuses the channel list, as a full disk would refuse a write.
        sqlite3* db = nullptr;
        // A second connection to the store's own file. A trigger belongs to the database schema,
        // so it also acts on the writes of the store's connection.
        ASSERT_EQ(sqlite3_open(dir.file("settings.db").c_str(), &db), SQLITE_OK);
        // RAISE(ABORT) undoes only the refused statement and leaves an open transaction with its
        // earlier changes. The save must therefore roll back what it has already replaced. The
        // trigger fires on inserts, so the refusal depends on the save inserting the Channels row
        // instead of updating it.
        const int rc =
            sqlite3_exec(db,
                         "CREATE TRIGGER refuse AFTER INSERT ON settings WHEN NEW.name = 'Channels' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                         nullptr, nullptr, nullptr);
        // Closed before the result is checked, because a failed ASSERT returns at once and would
        // leave the connection open.
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    registry = FolderWindowRegistry{};
    // A different window from the stored one: if part of the failed save stayed, Histo would
    // appear or Graph would be gone below.
    openWindows({WindowKind::Histo});
    EXPECT_FALSE(SaveMacro(*store, 2, "Lost", registry, outing));
    EXPECT_EQ(store->getAllSettings("Analysis\\Macro2"), before);
    EXPECT_EQ(subsections(2), (std::vector<std::string>{"Graph"}));
}

TEST_F(MacroTest, AMacroNeverSavedChangesNothingAndSaysSo) {
    folder().Outings[0] = makeOuting({"RPM"});
    folder().Outings[0].Laps[0].Channels[0].Shown = core::kTrue;
    openWindows({WindowKind::Graph});
    // Slot 7 holds nothing, and that must be found out before the first window is closed. The host
    // clears the Active flag on closing, so a later check would already have lost the open Graph.
    const auto message = RestoreMacro(session, *store, registry, host, 7, loadTreeData);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->Text, "No channels defined for this Macro");
    EXPECT_EQ(message->Title, "Open Macro");
    EXPECT_TRUE(host.closed.empty());
    EXPECT_TRUE(registry.isOpen(WindowKind::Graph));
    EXPECT_EQ(shownIn(folder().Outings[0], 0), (std::vector<int>{0}));
    EXPECT_EQ(treeLoads, 0);
}

TEST_F(MacroTest, ARestoreClosesTheRecordedKindsReadsTheLayoutsAndShowsTheListedChannels) {
    ASSERT_TRUE(store->saveString("Analysis\\Macro1", "Name", "m"));
    // Three cases in one list: "speed" must match Speed despite its case, "Missing" is in no
    // outing and is skipped, and RPM exists only in the first outing.
    ASSERT_TRUE(store->saveString("Analysis\\Macro1", "Channels", "speed,Missing,RPM,"));
    // Active is 0 in the layout passed in, but SaveActiveWindowLayout stores it as true, so the
    // restore sees Histo as open.
    ASSERT_TRUE(SaveActiveWindowLayout(*store, "Macro1\\Histo", {0, 11, 22, 3300, 4400, 0, 0.5f, 0.5f}));
    ASSERT_TRUE(SaveActiveWindowLayout(*store, "Macro1\\LogBook", {0, 1, 2, 3, 4, 0, 0.5f, 0.5f}));
    // Two outings: the second lacks RPM; its second lap is not shown.
    folder().Outings[0] = makeOuting({"Throttle", "RPM", "Speed"});
    // Slot 1 stays empty, so the restore has to go past a gap to reach this outing.
    folder().Outings[2] = makeOuting({"Speed", "Throttle"});
    folder().Outings[2].Laps[1].Shown = core::kFalse;
    // Everything starts out shown, so the restore has to hide what is not listed, such as
    // Throttle, and cannot pass by only switching channels on.
    for (auto* o : {&folder().Outings[0], &folder().Outings[2]}) {
        for (auto& lap : o->Laps) {
            for (auto& c : lap.Channels) c.Shown = core::kTrue;
        }
    }
    openWindows({WindowKind::Graph, WindowKind::Contour, WindowKind::TrackMap, WindowKind::Numeric});

    // The order inside the restore matters: windows close first, then the layouts are read, then
    // the tree is rebuilt. Closing after reading would clear the Active flag just read for Histo,
    // and the redraw would skip it.
    EXPECT_FALSE(RestoreMacro(session, *store, registry, host, 1, loadTreeData).has_value());
    // Ten kinds are closed, although only Graph and Contour of them were open. The track map and
    // numeric display are not among them and keep their flags.
    EXPECT_EQ(host.closed,
              (std::vector<WindowKind>{WindowKind::Graph, WindowKind::Distance, WindowKind::Frequency,
                                       WindowKind::Histo, WindowKind::XYPlot, WindowKind::Contour,
                                       WindowKind::TrackReport, WindowKind::Logbook, WindowKind::Plot3D,
                                       WindowKind::Indicator}));
    // The redraw reopens the stored kinds at their place, and the track map and numeric display
    // that stayed open; the log book's layout is active without its window opening.
    EXPECT_EQ(host.drawn,
              (std::vector<WindowKind>{WindowKind::Histo, WindowKind::TrackMap, WindowKind::Numeric}));
    EXPECT_TRUE(registry.isOpen(WindowKind::Logbook));
    EXPECT_FALSE(registry.isOpen(WindowKind::Graph));
    EXPECT_EQ(registry.layout(WindowKind::Histo).Width, 3300);
    EXPECT_EQ(treeLoads, 1);
    EXPECT_EQ(shownIn(folder().Outings[0], 0), (std::vector<int>{1, 2}));
    EXPECT_EQ(shownIn(folder().Outings[0], 1), (std::vector<int>{1, 2}));
    EXPECT_EQ(shownIn(folder().Outings[2], 0), (std::vector<int>{0}));
    // A lap not shown keeps its channels as they were.
    EXPECT_EQ(shownIn(folder().Outings[2], 1), (std::vector<int>{0, 1}));
    EXPECT_EQ(folder().CurrentChannel, 1);  // RPM of the first outing, the last name found
}

TEST_F(MacroTest, TheChannelListIsSplitAtEachCommaAndTextAfterTheLastIsIgnored) {
    folder().Outings[0] = makeOuting({"RPM", "Speed", "Oil", "Temp", "Oil,Temp"});
    struct Case {
        const char* list;
        std::vector<int> shown;
    };
    // "RPM,Speed" shows RPM alone because no comma follows Speed. "Oil,Temp," gives the two
    // channels at 2 and 3, and the channel whose own name contains a comma, at 4, cannot be
    // reached. The empty name before a leading comma matches nothing.
    const Case cases[] = {
        {"RPM,Speed", {0}},
        {"", {}},
        {"Oil,Temp,", {2, 3}},
        {",RPM,", {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        ASSERT_TRUE(store->saveString("Analysis\\Macro9", "Name", ""));
        ASSERT_TRUE(store->saveString("Analysis\\Macro9", "Channels", c.list));
        // The case before has hidden channels, so all are shown again. This also makes the empty
        // list prove that it hides everything.
        for (auto& ch : folder().Outings[0].Laps[0].Channels) ch.Shown = core::kTrue;
        EXPECT_FALSE(RestoreMacro(session, *store, registry, host, 9, loadTreeData).has_value());
        EXPECT_EQ(shownIn(folder().Outings[0], 0), c.shown);
    }
}

TEST_F(MacroTest, RestoringIntoAFolderWithoutOutingsLoadsTheLayoutsAndOpensNoWindow) {
    ASSERT_TRUE(store->saveString("Analysis\\Macro3", "Name", "m"));
    ASSERT_TRUE(SaveActiveWindowLayout(*store, "Macro3\\Graph", {0, 1, 2, 3, 4, 0, 0.5f, 0.5f}));
    openWindows({WindowKind::XYPlot});
    EXPECT_FALSE(RestoreMacro(session, *store, registry, host, 3, loadTreeData).has_value());
    // The rebuild still runs once, but its redraw is skipped because the folder holds no outing.
    // Graph is therefore marked open from its stored layout without a window being drawn.
    EXPECT_EQ(treeLoads, 1);
    EXPECT_TRUE(host.drawn.empty());
    EXPECT_TRUE(registry.isOpen(WindowKind::Graph));
    EXPECT_FALSE(registry.isOpen(WindowKind::XYPlot));
}

TEST_F(MacroTest, AGroupShowsItsChannelsInTheCurrentLapOnlyWithTheirOwnColours) {
    ChannelGroupTable groups;
    // Group 0 names no existing channel. Group 1 mixes a name in other case, an unknown one and
    // RPM last, which decides the current channel.
    groups.Groups = {
        {fixedText("Miss", 20), {fixedText("Nope", 16)}},
        {fixedText("Engine", 20), {fixedText("oil temp", 16), fixedText("Nope", 16), fixedText("RPM", 16)}}};
    // Folder 3 has no outing yet, and that is reported although group 1 exists.
    EXPECT_EQ(ApplyChannelGroup(session, groups, 1), GroupApplied::NoOutingLoaded);

    session.CurrentOuting = 1;
    folder().Outings[1] = makeOuting({"RPM", "Speed", "Oil Temp"});
    auto& outing = folder().Outings[1];
    outing.CurrentLap = 1;
    for (auto& lap : outing.Laps) {
        for (auto& c : lap.Channels) {
            c.Shown = core::kTrue;
            // 9 is no channel's own colour here, as those are 1 to 3. Afterwards it shows which
            // lap channels had their colour set again.
            c.ColourIndex = 9;
        }
    }
    folder().CurrentChannel = 1;
    EXPECT_EQ(ApplyChannelGroup(session, groups, 0), GroupApplied::NoChannelFound);
    // Index 5 lies beyond the two groups and gives the same answer as a group without a match.
    EXPECT_EQ(ApplyChannelGroup(session, groups, 5), GroupApplied::NoChannelFound);
    // Neither failed attempt may hide anything, so the channels have to be looked up before the
    // lap is changed.
    EXPECT_EQ(shownIn(outing, 1), (std::vector<int>{0, 1, 2}));

    EXPECT_EQ(ApplyChannelGroup(session, groups, 1), GroupApplied::Shown);
    EXPECT_EQ(shownIn(outing, 1), (std::vector<int>{0, 2}));
    EXPECT_EQ(shownIn(outing, 0), (std::vector<int>{0, 1, 2}));
    // Oil Temp is in the group and gets its own colour back, index 2 plus 1. Speed, hidden by the
    // group, keeps the 9.
    EXPECT_EQ(outing.Laps[1].Channels[2].ColourIndex, 3);
    EXPECT_EQ(outing.Laps[1].Channels[1].ColourIndex, 9);
    EXPECT_EQ(folder().CurrentChannel, 0);  // the group's last channel found
}

// A group finds its channels by short names upper-cased as Windows-1252 text: accented letters
// match in either case, and a letter without a capital does not turn into two.
TEST_F(MacroTest, AGroupFindsChannelsWhateverTheCaseOfTheirAccentedLetters) {
    // The names are UTF-8 bytes. ÿ and Ÿ are both in Windows-1252, so they match, while ß has no
    // capital there and stays as it is, never becoming SS. The literal with ß is split because the
    // hex escape would otherwise take the following "e" as another digit.
    const struct {
        const char* channel;
        const char* inGroup;
        bool shown;
    } cases[] = {
        {"\xC3\x96ldruck", "\xC3\xB6LDRUCK", true},        // Öldruck / öLDRUCK
        {"\xC5\xA0koda Temp", "\xC5\xA1koda temp", true},  // Škoda Temp / škoda temp
        {"\xC3\xBF Sensor", "\xC5\xB8 SENSOR", true},      // ÿ Sensor / Ÿ SENSOR
        {"Stra\xC3\x9F"
         "e",
         "STRASSE", false},
    };
    session.CurrentOuting = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inGroup);
        // RPM comes first so that a match is at index 1 and cannot be confused with a result that
        // defaults to channel 0.
        folder().Outings[1] = makeOuting({"RPM", c.channel});
        folder().Outings[1].CurrentLap = 1;
        ChannelGroupTable groups;
        groups.Groups = {{fixedText("Accents", 20), {fixedText(c.inGroup, 16)}}};
        EXPECT_EQ(ApplyChannelGroup(session, groups, 0),
                  c.shown ? GroupApplied::Shown : GroupApplied::NoChannelFound);
        EXPECT_EQ(shownIn(folder().Outings[1], 1), c.shown ? std::vector<int>{1} : std::vector<int>{});
    }
}

}  // namespace
}  // namespace analysis::mainwindow
