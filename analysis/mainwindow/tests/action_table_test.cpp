// The action table: rows as the menus show them, commands run by name, the basic edition and
// entries whose command is not there yet.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "analysis/mainwindow/action_table.h"

namespace analysis::mainwindow {
namespace {

TEST(ActionTable, RowsCarryTheMenuCaptionsAndShortcuts) {
    ActionTable t(mainWindowRows());
    struct Case {
        const char* name;
        const char* caption;
        const char* shortcut;
        const char* parent;
    };
    const Case cases[] = {
        {"mnuGraph", "&Time Plot", "Ctrl+T", "mnuView"},
        {"mnuDeleteCurrentLap", "&Delete  Current Lap", "", "mnuLaps"},
        {"mnuECUCal(1)", "E&xtended ", "", "mnuECUCalibration"},
        {"mnuEditSetup", "Setup sheet", "", "mnuTrack"},
        {"mnuZoomGraph(2)", "Zoom &All", "Ctrl+W", "mnuZoom"},
        {"mnuDeleteCurrent", "&Delete", "Shift+Del", "mnuChannels"},
        {"mnuHideFolder", "&Hide File Folder", "F5", "mnuData"},
        {"mnuUndoOutingColor", "&Undo ..", "", "mnuOuting"},
        {"Toolbar1(20)", "Measure Cursor", "", "Toolbar1"},
        {"NewGraph(9)", "Numeric Data", "", "Toolbar1(9)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto it = std::find_if(t.rows().begin(), t.rows().end(),
                                     [&](const ActionRow& r) { return r.Name == c.name; });
        ASSERT_NE(it, t.rows().end());
        EXPECT_EQ(it->Caption, c.caption);
        EXPECT_EQ(it->Shortcut, c.shortcut);
        EXPECT_EQ(it->Parent, c.parent);
    }
    // Names are unique.
    std::set<std::string_view> names;
    for (const auto& r : t.rows()) {
        if (!r.Name.empty()) {
            EXPECT_TRUE(names.insert(r.Name).second) << r.Name;
        }
    }
    EXPECT_FALSE(t.isVisible("mnuEditBeacon(2)"));
    EXPECT_FALSE(t.isVisible("mnuMemoryReport"));
    EXPECT_FALSE(t.isVisible("mnuOuting"));
    EXPECT_TRUE(t.isVisible("mnuChlMacro(0)"));
    EXPECT_FALSE(t.isVisible("mnuChlMacro(47)"));
}

// The 48 group entries: the window's design names the first ten "M1" to "M10", the entries
// loaded at start-up have no caption. The rows keep views of their captions, so each view must
// outlive the table built from it.
TEST(ActionTable, GroupEntriesCarryTheirDesignCaptions) {
    const auto rows = mainWindowRows();
    ActionTable t(rows);
    for (int i = 0; i < 48; ++i) {
        const std::string name = "mnuChlMacro(" + std::to_string(i) + ")";
        SCOPED_TRACE(name);
        const auto it =
            std::find_if(rows.begin(), rows.end(), [&](const ActionRow& r) { return r.Name == name; });
        ASSERT_NE(it, rows.end());
        const std::string expected = i < 10 ? "M" + std::to_string(i + 1) : std::string();
        EXPECT_EQ(std::string(it->Caption), expected);
        EXPECT_EQ(t.caption(name), expected);
        EXPECT_EQ(it->Parent, "mnuMacros");
    }
}

TEST(ActionTable, CommandsRunByNameOnlyWhenBoundAndEnabled) {
    ActionTable t(mainWindowRows());
    int runs = 0;
    EXPECT_FALSE(t.isEnabled("mnuGraph"));  // no time graph yet: shown disabled
    EXPECT_FALSE(t.trigger("mnuGraph"));
    t.bind("mnuGraph", [&] { ++runs; });
    EXPECT_TRUE(t.isEnabled("mnuGraph"));
    EXPECT_TRUE(t.trigger("mnuGraph"));
    t.setEnabled("mnuView", false);  // an entry of a disabled menu cannot be reached
    EXPECT_FALSE(t.trigger("mnuGraph"));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(t.trigger("Toolbar1(6)"));  // separators do nothing
    EXPECT_FALSE(t.trigger("NewGraph(10)"));
}

TEST(ActionTable, TheBasicEditionDisablesItsEntriesWhateverTheirRules) {
    ActionTable t(mainWindowRows());
    for (const auto& r : t.rows()) {
        if (!r.Name.empty()) t.bind(r.Name, [] {});
    }
    t.setRule("mnuXYPlots", [] { return true; });
    t.applyBasicEdition();
    t.refresh();
    for (const char* name :
         {"mnuAddNewFolder", "mnuAddFolder",     "mnuAddFolders",      "mnuDeleteFolder", "mnuDeleteFolders",
          "mnuEXport",       "mnuFrequencyPlot", "mnuXYPlots",         "mnuHistogram",    "mnuContourMap",
          "mnu3DPlot",       "mnuBitIndicator",  "mnuCurrentTrack",    "mnuNewMap",       "mnuUnloadTrack",
          "mnuQualifyMode",  "mnuEditSplits",    "mnuOnTelemetryData", "mnuSelectDatum",  "mnuSelectDatumLap",
          "Toolbar1(2)",     "Toolbar1(10)",     "NewGraph(3)",        "NewGraph(8)"}) {
        EXPECT_FALSE(t.isEnabled(name)) << name;
        EXPECT_FALSE(t.trigger(name)) << name;
    }
    for (const char* name :
         {"mnuGraph", "mnuNumericData", "NewGraph(1)", "NewGraph(2)", "NewGraph(9)", "mnuTrackData"}) {
        EXPECT_TRUE(t.isEnabled(name)) << name;
    }
    EXPECT_FALSE(t.trigger("mnuUserExport"));  // the whole Export submenu
    t.setEnabled("mnuUnloadTrack", true);      // the Track menu's own rule when a track is loaded
    EXPECT_TRUE(t.trigger("mnuUnloadTrack"));
}

TEST(ActionTable, PopupEntriesHandTheirCodeBack) {
    ActionTable t(mainWindowRows());
    std::int16_t choice = -1;
    t.storeCode = [&](std::int16_t code) { choice = code; };
    EXPECT_TRUE(t.trigger("mnuOutingProperties"));
    EXPECT_EQ(choice, 4);
    EXPECT_TRUE(t.trigger("mnuUndoOutingColor"));
    EXPECT_EQ(choice, 5);
    EXPECT_FALSE(t.trigger("mnuCopyTracktoClip"));  // disabled in the design
}

TEST(ActionTable, ToolbarButtonsRunTheCommandsOfTheirMenuEntries) {
    ActionTable t(mainWindowRows());
    std::vector<std::string> runs;
    EXPECT_FALSE(t.isEnabled("Toolbar1(19)"));  // no channel table yet
    t.bind("mnuChlData", [&] { runs.push_back("entry"); });
    EXPECT_TRUE(t.isEnabled("Toolbar1(19)"));
    EXPECT_TRUE(t.trigger("Toolbar1(19)"));
    t.bind("Toolbar1(19)", [&] { runs.push_back("button"); });  // a command of its own wins
    EXPECT_TRUE(t.trigger("Toolbar1(19)"));
    EXPECT_EQ(runs, (std::vector<std::string>{"entry", "button"}));

    t.bind("mnuAddNewFolder", [&] { runs.push_back("folder"); });
    t.applyBasicEdition();  // the New Folder button stays off with its entry
    EXPECT_FALSE(t.trigger("Toolbar1(2)"));
    t.bind("Toolbar1(3)", nullptr);
    EXPECT_FALSE(t.isEnabled("Toolbar1(3)"));  // Add Outing runs no entry's command
    EXPECT_EQ(runs.size(), 2u);
}

}  // namespace
}  // namespace analysis::mainwindow
