// The configuration main window's commands as action rows: what the basic edition hides and
// disables, the captions and shortcuts, commands run by name, and the marks the menus set as
// they open from the session.

#include "config/mainwindow/main_window_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "config/mainwindow/config_session.h"

namespace config {
namespace {

using platform::ActionKind;
using platform::ActionRow;
using platform::ActionTable;

const ActionRow& rowNamed(std::string_view name) {
    const auto rows = mainWindowRows();
    const auto it =
        std::find_if(rows.begin(), rows.end(), [&](const ActionRow& r) { return r.Name == name; });
    EXPECT_NE(it, rows.end()) << name;
    return *it;
}

TEST(ConfigWindowRows, BasicEditionHidesAndDisablesExactlyItsEntries) {
    ActionTable t(mainWindowRows());
    t.applyBasicEdition();
    std::set<std::string> hidden;
    std::set<std::string> disabled;
    for (const ActionRow& r : t.rows()) {
        if (r.Name.empty()) continue;
        const std::string name(r.Name);
        if (!t.isVisible(name)) hidden.insert(name);
        // Entries still waiting for their windows are disabled too; count only the edition's.
        if ((r.BasicOff || r.DesignDisabled) && !t.isEnabled(name)) disabled.insert(name);
    }
    const std::set<std::string> expectedHidden{
        // File: the setup file entries and the separator above them, the password, Convert Data.
        "mnuSetupFileSeparator", "mnuImport", "mnuSaveAs", "mnuChangePassword", "mnuConvertSeparator",
        "mnuConvert",
        // Logger
        "mnuTelltales", "mnuQualifying", "mnuPowerSeparator", "mnuPower",
        // Display
        "mnuAlarms", "mnuMathSeparator", "mnuOnboardMath", "mnuConstants",
        // Channels
        "mnuExpCal", "mnuCopySetups", "mnuTmsSeparator", "mnuTmsType", "mnuTmsRegister",
        // Comms
        "mnuTelemetry", "mnuLcuSeparator", "mnuLcuTx", "mnuLcuRx", "mnuScopeSeparator",
        // The car tree's context menus are never on the menu bar.
        "mnuCars", "mnuSetupS"};
    EXPECT_EQ(hidden, expectedHidden);
    const std::set<std::string> expectedDisabled{
        "mnuDash", "mnuMetric", "mnuLevel1", "mnuLevel2", "mnuLevel3", "mnuLevel4", "tbrDashSetup",
        "tbrSystemAlarms", "tbrECUCalibration", "tbrOnboardMath", "tbrConstants",
        // Disabled in the design: until a setup file exists, and for good.
        "mnuImport", "mnuImportSetup", "mnuVelstep", "mnuSelectAll"};
    EXPECT_EQ(disabled, expectedDisabled);
    EXPECT_TRUE(t.isVisible("mnuLevel5"));
}

TEST(ConfigWindowRows, CaptionsAndShortcutsAreTheMenus) {
    struct Case {
        const char* name;
        const char* parent;
        const char* caption;
        const char* shortcut;
    };
    const Case cases[] = {
        {"mnuRegister", "mnuFile", "&Register LCU(s)", "Ctrl+R"},
        {"mnuPrint", "mnuFile", "&Print", "Ctrl+P"},
        {"mnuExit", "mnuFile", "E&xit", "Ctrl+Q"},
        {"mnuLogTable", "mnuLogger", "Logging &Table", "Ctrl+L"},
        {"mnuSetupSheet", "mnuLogger", "S&etup Sheet", "Ctrl+S"},
        {"mnuLogbook", "mnuLogger", "Engine &Logbook", "Ctrl+E"},
        {"mnuAlarms", "mnuDisplay", "System &Alarms", "Ctrl+A"},
        {"mnuOnboardMath", "mnuDisplay", "&Onboard Math", "Ctrl+M"},
        {"mnuEditCal", "mnuChannels", "&Edit Calibration ", "Ctrl+C"},
        {"mnuDigital", "mnuChannels", "Digital &Inputs", "Ctrl+D"},
        {"mnuOscilloscope", "mnuComms", "View &Oscilloscope", "Ctrl+O"},
        {"mnuContents", "mnuHelp", "&Contents ..", "F1"},
        {"mnuLevel5", "mnuSystemLevel", "&QV4", ""},
        {"mnuTms4", "mnuTmsType", "Duvo CAN", ""},
        {"mnuOutputs", "mnuChannels", "Auxillary &Outputs", ""},
        {"mnuCarsCopyCals", "mnuCars", "C&opy Calibrations", ""},
        {"tbrECUCalibration", "Toolbar1", "ECU Calibration", ""},
    };
    std::set<std::string_view> withShortcut;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ActionRow& r = rowNamed(c.name);
        EXPECT_EQ(r.Parent, c.parent);
        EXPECT_EQ(r.Caption, c.caption);
        EXPECT_EQ(r.Shortcut, c.shortcut);
        if (*c.shortcut) withShortcut.insert(c.name);
    }
    std::set<std::string_view> names;
    for (const ActionRow& r : mainWindowRows()) {
        if (!r.Name.empty()) {
            EXPECT_TRUE(names.insert(r.Name).second) << r.Name;
        }
        // No shortcut beyond the twelve of the menus.
        if (!r.Shortcut.empty()) {
            EXPECT_TRUE(withShortcut.count(r.Name)) << r.Name;
        }
    }
    // 20 buttons, 4 of them separators.
    const auto buttons = std::count_if(mainWindowRows().begin(), mainWindowRows().end(),
                                       [](const ActionRow& r) { return r.Parent == kToolbar; });
    EXPECT_EQ(buttons, 20);
}

TEST(ConfigWindowRows, CommandsRunByNameThroughMenusAndButtons) {
    ActionTable t(mainWindowRows());
    t.applyBasicEdition();
    std::vector<std::string> ran;
    for (const char* name : {"mnuOutingData", "mnuSetupSheet", "tbrSetupSheet", "mnuECUCal", "mnuLevel4",
                             "mnuLevel5", "mnuDashStandard"}) {
        const std::string n(name);
        t.bind(n, [&ran, n] { ran.push_back(n); });
    }
    EXPECT_TRUE(t.trigger("tbrOutingData"));       // runs the menu entry's command
    EXPECT_TRUE(t.trigger("tbrSetupSheet"));       // a command of its own
    EXPECT_FALSE(t.trigger("tbrECUCalibration"));  // the basic edition disables the button only
    EXPECT_TRUE(t.trigger("mnuECUCal"));
    EXPECT_FALSE(t.trigger("mnuLevel4"));
    EXPECT_TRUE(t.trigger("mnuLevel5"));
    EXPECT_FALSE(t.trigger("mnuDashStandard"));  // in the disabled "&Dash Setup"
    EXPECT_FALSE(t.trigger("mnuLogTable"));      // no window yet
    EXPECT_FALSE(t.trigger("tbrLoggingTable"));
    EXPECT_EQ(ran, (std::vector<std::string>{"mnuOutingData", "tbrSetupSheet", "mnuECUCal", "mnuLevel5"}));

    // The "Setups" context menu hands its choice back as a code.
    std::int16_t code = -1;
    t.storeCode = [&code](std::int16_t c) { code = c; };
    EXPECT_TRUE(t.trigger("mnuPaste"));
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(t.trigger("mnuSelectAll"));
    EXPECT_EQ(code, 2);
}

TEST(ConfigWindowRows, MenusSetTheirMarksFromTheSessionAsTheyOpen) {
    ConfigSession session;
    ActionTable t(mainWindowRows());
    bindMenuMarks(t, session);
    // Give the waiting entries a command, so their enabling shows.
    for (const char* name : {"mnuOnboardMath", "mnuConstants", "mnuTmsRegister"}) t.bind(name, [] {});

    // "&Logger" checks the current level's entry and clears no other; any other level is III.
    struct LevelCase {
        std::int16_t level;
        const char* checked;
    };
    for (const LevelCase& c :
         {LevelCase{5, "mnuLevel5"}, LevelCase{2, "mnuLevel2"}, LevelCase{9, "mnuLevel3"}}) {
        SCOPED_TRACE(c.level);
        showLevelMarks(t, 1);
        session.Hardware.Level = c.level;
        ASSERT_TRUE(t.trigger("mnuLogger"));
        EXPECT_TRUE(t.isChecked(c.checked));
        EXPECT_TRUE(t.isChecked("mnuLevel1"));
    }

    // "&Display": the unit marks from bit 0 of the units flag; on-board math only at level 4.
    session.Cars.record().UnitsFlags = 3;
    session.Hardware.Level = 4;
    ASSERT_TRUE(t.trigger("mnuDisplay"));
    EXPECT_TRUE(t.isChecked("mnuMetric"));
    EXPECT_FALSE(t.isChecked("mnuImperial"));
    EXPECT_TRUE(t.isEnabled("mnuOnboardMath"));
    EXPECT_TRUE(t.isEnabled("mnuConstants"));
    session.Cars.record().UnitsFlags = 2;
    session.Hardware.Level = 5;
    ASSERT_TRUE(t.trigger("mnuDisplay"));
    EXPECT_FALSE(t.isChecked("mnuMetric"));
    EXPECT_TRUE(t.isChecked("mnuImperial"));
    EXPECT_FALSE(t.isEnabled("mnuOnboardMath"));
    EXPECT_FALSE(t.isEnabled("mnuConstants"));

    // "&Channels": the TMS type's mark; registration only for type 0; 3 changes nothing.
    session.Cars.record().TmsType = 0;
    ASSERT_TRUE(t.trigger("mnuChannels"));
    EXPECT_TRUE(t.isChecked("mnuTms0"));
    EXPECT_TRUE(t.isEnabled("mnuTmsRegister"));
    session.Cars.record().TmsType = 4;
    ASSERT_TRUE(t.trigger("mnuChannels"));
    EXPECT_TRUE(t.isChecked("mnuTms4"));
    EXPECT_FALSE(t.isChecked("mnuTms0"));
    EXPECT_FALSE(t.isEnabled("mnuTmsRegister"));
    session.Cars.record().TmsType = 3;
    ASSERT_TRUE(t.trigger("mnuChannels"));
    EXPECT_TRUE(t.isChecked("mnuTms4"));
    EXPECT_FALSE(t.isEnabled("mnuTmsRegister"));
}

}  // namespace
}  // namespace config
