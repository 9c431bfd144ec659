// Every menu, menu entry, context menu entry and toolbar button of the main window.

#include "config/mainwindow/main_window_rows.h"

#include <array>
#include <vector>

#include "config/mainwindow/config_session.h"

namespace config {
namespace {

using platform::ActionRow;
using K = platform::ActionKind;
using platform::basicHidden;
using platform::basicOff;
using platform::checkRow;
using platform::designOff;
using platform::entryRow;
using platform::menuRow;
using platform::separatorRow;

// A top-level menu that is never shown in the menu bar: the car tree pops it up.
ActionRow contextMenu(std::string_view name, std::string_view caption) {
    ActionRow r = menuRow(name, {}, caption);
    // The row is otherwise an ordinary top-level menu with an empty parent, so its entries name it
    // as their parent just as those of a menu in the bar do. Without this flag it would no longer
    // be marked as hidden.
    r.Hidden = true;
    return r;
}
// The parent is fixed to kToolbar. `runs` names the menu entry whose command the button shares;
// left empty, as for "Setup Sheet" and "Dash Setup", the button needs a command bound under its
// own name.
ActionRow button(std::string_view name, std::string_view caption, std::string_view runs = {}) {
    ActionRow r{K::Button, name, kToolbar, caption};
    r.Runs = runs;
    return r;
}
// An entry of the "Setups" context menu, whose parent is fixed here. The value tells the entries
// apart by number: 0 Open, 1 Copy, 2 Paste, 3 Select All. Keep the numbers distinct and unchanged
// when entries are moved, since they do not follow from the row's place.
ActionRow code(std::string_view name, std::string_view caption, std::int16_t value) {
    ActionRow r = entryRow(name, "mnuSetupS", caption);
    r.Code = value;
    return r;
}

// A row's name is its key. Entries point to their menu by name, toolbar buttons point to the menu
// entry they run by name, and bindMenuMarks and the mark functions below reach rows by name too,
// so renaming a row means changing those texts with it; the compiler does not notice a mismatch.
// The level and TMS rows need extra care, because levelEntry and tmsEntry put their names together
// from a number. Each menu's row stands above the rows that name it as parent; keep to that when
// adding a submenu.
std::vector<ActionRow> buildRows() {
    // The wrappers basicHidden, basicOff and designOff take a finished row and return it, so they
    // can be nested, as on the first "&Import" entry. A separator wrapped in basicHidden is given
    // a name of its own, while plain separators have none. No shortcut is used twice: Ctrl+C, for
    // example, belongs to "&Edit Calibration", so check the whole table before giving out a new
    // one.
    return {
        menuRow("mnuFile", "", "&File"),
        entryRow("mnuAddCar", "mnuFile", "&Add New Car"),
        entryRow("mnuSetCurrent", "mnuFile", "Set &Current Car"),
        separatorRow("mnuFile"),
        entryRow("mnuRegister", "mnuFile", "&Register LCU(s)", "Ctrl+R"),
        basicHidden(separatorRow("mnuFile", "mnuSetupFileSeparator")),
        // Both "&Import" entries wait for a setup file in the libs folder.
        basicHidden(designOff(entryRow("mnuImport", "mnuFile", "&Import"))),
        basicHidden(entryRow("mnuSaveAs", "mnuFile", "&Save Setup As")),
        separatorRow("mnuFile"),
        entryRow("mnuLogin", "mnuFile", "User &Login"),
        basicHidden(entryRow("mnuChangePassword", "mnuFile", "C&hange Password")),
        basicHidden(separatorRow("mnuFile", "mnuConvertSeparator")),
        basicHidden(menuRow("mnuConvert", "mnuFile", "Convert &Data")),
        entryRow("mnuTesmarExport", "mnuConvert", "Tesmar &Export"),
        designOff(entryRow("mnuVelstep", "mnuConvert", "Velstep 4")),
        separatorRow("mnuConvert"),
        entryRow("mnuEditConvert", "mnuConvert", "Edit .."),
        separatorRow("mnuFile"),
        entryRow("mnuPrintSetup", "mnuFile", "Print &Setup"),
        entryRow("mnuPrint", "mnuFile", "&Print", "Ctrl+P"),
        separatorRow("mnuFile"),
        entryRow("mnuExit", "mnuFile", "E&xit", "Ctrl+Q"),

        menuRow("mnuLogger", "", "&Logger"),
        entryRow("mnuLogTable", "mnuLogger", "Logging &Table", "Ctrl+L"),
        separatorRow("mnuLogger"),
        entryRow("mnuOutingData", "mnuLogger", "Outing &Data"),
        entryRow("mnuSetupSheet", "mnuLogger", "S&etup Sheet", "Ctrl+S"),
        separatorRow("mnuLogger"),
        entryRow("mnuLogbook", "mnuLogger", "Engine &Logbook", "Ctrl+E"),
        basicHidden(entryRow("mnuTelltales", "mnuLogger", "T&ell-tales")),
        basicHidden(entryRow("mnuQualifying", "mnuLogger", "&Qualifying Mode")),
        separatorRow("mnuLogger"),
        menuRow("mnuSystemLevel", "mnuLogger", "&System Level"),
        basicOff(checkRow("mnuLevel1", "mnuSystemLevel", "Level I")),
        basicOff(checkRow("mnuLevel2", "mnuSystemLevel", "Level II")),
        basicOff(checkRow("mnuLevel3", "mnuSystemLevel", "Level III")),
        basicOff(checkRow("mnuLevel4", "mnuSystemLevel", "Level IV")),
        checkRow("mnuLevel5", "mnuSystemLevel", "&QV4"),
        checkRow("mnuECUChannels", "mnuLogger", "&Hide ECU Channels"),
        basicHidden(separatorRow("mnuLogger", "mnuPowerSeparator")),
        basicHidden(entryRow("mnuPower", "mnuLogger", "&Power Options")),

        menuRow("mnuDisplay", "", "&Display"),
        basicHidden(entryRow("mnuAlarms", "mnuDisplay", "System &Alarms", "Ctrl+A")),
        basicOff(menuRow("mnuDash", "mnuDisplay", "&Dash Setup")),
        entryRow("mnuDashStandard", "mnuDash", "Standard Dash"),
        entryRow("mnuDashSteering", "mnuDash", "Steering Wheel"),
        basicHidden(separatorRow("mnuDisplay", "mnuMathSeparator")),
        basicHidden(entryRow("mnuOnboardMath", "mnuDisplay", "&Onboard Math", "Ctrl+M")),
        basicHidden(entryRow("mnuConstants", "mnuDisplay", "&Constants")),
        separatorRow("mnuDisplay"),
        entryRow("mnuPalette", "mnuDisplay", "Color &Palette"),
        separatorRow("mnuDisplay"),
        entryRow("mnuFuelCal", "mnuDisplay", "&Fuel Calibration"),
        separatorRow("mnuDisplay"),
        menuRow("mnuUnits", "mnuDisplay", "&System Units"),
        checkRow("mnuImperial", "mnuUnits", "&Imperial"),
        basicOff(checkRow("mnuMetric", "mnuUnits", "&Metric")),

        menuRow("mnuChannels", "", "&Channels"),
        entryRow("mnuChannelData", "mnuChannels", "Channel &Data"),
        entryRow("mnuEditCal", "mnuChannels", "&Edit Calibration ", "Ctrl+C"),
        separatorRow("mnuChannels"),
        entryRow("mnuECUCal", "mnuChannels", "&ECU Calibration"),
        basicHidden(entryRow("mnuExpCal", "mnuChannels", "Exp &Calibration")),
        entryRow("mnuDigital", "mnuChannels", "Digital &Inputs", "Ctrl+D"),
        separatorRow("mnuChannels"),
        entryRow("mnuOutputs", "mnuChannels", "Auxillary &Outputs"),
        separatorRow("mnuChannels"),
        basicHidden(entryRow("mnuCopySetups", "mnuChannels", "Copy/Save &Setups")),
        entryRow("mnuCopyCals", "mnuChannels", "Copy/Save &Cals ..."),
        entryRow("mnuCalBrowser", "mnuChannels", "Calibration &Browser"),
        basicHidden(separatorRow("mnuChannels", "mnuTmsSeparator")),
        basicHidden(menuRow("mnuTmsType", "mnuChannels", "TMS Type")),
        checkRow("mnuTms0", "mnuTmsType", "ZAQ TMS"),
        checkRow("mnuTms1", "mnuTmsType", "Tesmar Research"),
        checkRow("mnuTms2", "mnuTmsType", "Halden F1"),
        checkRow("mnuTms4", "mnuTmsType", "Duvo CAN"),
        basicHidden(entryRow("mnuTmsRegister", "mnuChannels", "TMS &Registration")),

        menuRow("mnuComms", "", "C&omms"),
        basicHidden(entryRow("mnuTelemetry", "mnuComms", "&Telemetry Setup")),
        basicHidden(separatorRow("mnuComms", "mnuLcuSeparator")),
        basicHidden(entryRow("mnuLcuTx", "mnuComms", "&LCU TX Channels")),
        basicHidden(entryRow("mnuLcuRx", "mnuComms", "LCU &RX Settings")),
        basicHidden(separatorRow("mnuComms", "mnuScopeSeparator")),
        entryRow("mnuOscilloscope", "mnuComms", "View &Oscilloscope", "Ctrl+O"),

        menuRow("mnuWindow", "", "&Window"),
        entryRow("mnuCascade", "mnuWindow", "&Cascade"),
        entryRow("mnuTileHorizontal", "mnuWindow", "Tile &Horizontal"),
        entryRow("mnuTileVertical", "mnuWindow", "Tile &Vertical"),
        entryRow("mnuArrangeIcons", "mnuWindow", "&Arrange Icons"),
        separatorRow("mnuWindow"),
        menuRow("mnuWindowList", "mnuWindow", "Window &List"),

        menuRow("mnuHelp", "", "&Help"),
        entryRow("mnuContents", "mnuHelp", "&Contents ..", "F1"),
        entryRow("mnuIndex", "mnuHelp", "&Index .."),
        entryRow("mnuSearch", "mnuHelp", "&Search .."),
        separatorRow("mnuHelp"),
        entryRow("mnuEmail", "mnuHelp", "&E-mail Support"),
        separatorRow("mnuHelp"),
        entryRow("mnuAbout", "mnuHelp", "A&bout Config"),

        contextMenu("mnuCars", "Cars"),
        entryRow("mnuCarsAddCar", "mnuCars", "&Add New Car"),
        entryRow("mnuCarsSetCurrent", "mnuCars", "Set &Current Car"),
        separatorRow("mnuCars"),
        entryRow("mnuCarsCopySetups", "mnuCars", "Copy Set&ups"),
        entryRow("mnuCarsCopyCals", "mnuCars", "C&opy Calibrations"),
        separatorRow("mnuCars"),
        designOff(entryRow("mnuImportSetup", "mnuCars", "&Import")),
        entryRow("mnuSaveSetup", "mnuCars", "&Save Setup As"),
        separatorRow("mnuCars"),
        entryRow("mnuDelete", "mnuCars", "&Delete"),

        contextMenu("mnuSetupS", "Setups"),
        code("mnuOpen", "&Open", 0),
        separatorRow("mnuSetupS"),
        code("mnuCopy", "&Copy", 1),
        code("mnuPaste", "&Paste", 2),
        separatorRow("mnuSetupS"),
        designOff(code("mnuSelectAll", "&Select All", 3)),

        // Buttons 1, 6, 12 and 17 are separators. A button runs its menu entry's command
        // unless it has one of its own ("Setup Sheet" opens without the entry's guard).
        separatorRow(kToolbar),
        button("tbrRegisterLCU(s)", "Register LCU(s)", "mnuRegister"),
        button("tbrCurrentCar", "Current Car", "mnuSetCurrent"),
        button("tbrSetupSheet", "Setup Sheet"),
        button("tbrPrintConfig", "Print Config", "mnuPrint"),
        separatorRow(kToolbar),
        button("tbrLoggingTable", "Logging Table", "mnuLogTable"),
        button("tbrOutingData", "Outing Data", "mnuOutingData"),
        button("tbrFuelCalibration", "Fuel Calibration", "mnuFuelCal"),
        basicOff(button("tbrDashSetup", "Dash Setup")),
        basicOff(button("tbrSystemAlarms", "System Alarms", "mnuAlarms")),
        separatorRow(kToolbar),
        button("tbrChannelData", "Channel Data", "mnuChannelData"),
        button("tbrEditCalibration", "Edit Calibration", "mnuEditCal"),
        button("tbrDigitalInputs", "Digital Inputs", "mnuDigital"),
        basicOff(button("tbrECUCalibration", "ECU Calibration", "mnuECUCal")),
        separatorRow(kToolbar),
        basicOff(button("tbrOnboardMath", "Onboard Math", "mnuOnboardMath")),
        basicOff(button("tbrConstants", "Constants", "mnuConstants")),
        button("tbrOscilloscope", "Oscilloscope", "mnuOscilloscope"),
    };
}

// The TMS types that have a menu row; there is no type 3. The list must match the rows mnuTms0,
// mnuTms1, mnuTms2 and mnuTms4, since a value added here without its row would make tmsEntry name
// an entry that does not exist.
constexpr std::array<std::int16_t, 4> kTmsTypes = {0, 1, 2, 4};

}  // namespace

// The rows are built on the first call and kept until the program ends. The returned span owns
// nothing, so it stays valid only because the vector is static; a local vector would leave it
// pointing at freed memory.
std::span<const ActionRow> mainWindowRows() {
    static const std::vector<ActionRow> rows = buildRows();
    return rows;
}

// Level 3 gives "mnuLevel3". The number is not checked, so the caller has to keep it within 1 to
// 5, the levels that have a row.
std::string levelEntry(int level) { return "mnuLevel" + std::to_string(level); }

// The number is the TMS type itself, not its place in the menu: the fourth entry, "Duvo CAN", is
// type 4 and so "mnuTms4".
std::string tmsEntry(std::int16_t type) { return "mnuTms" + std::to_string(type); }

// Sets all five marks, so the mark of the former level goes away in the same call. Level 2 marks
// "mnuLevel2" and clears 1, 3, 4 and 5; a level outside 1 to 5 matches no entry and clears them
// all.
void showLevelMarks(platform::ActionTable& actions, int level) {
    for (int k = 1; k <= 5; ++k) actions.setChecked(levelEntry(k), k == level);
}

// The two marks are set as opposites in one call, so exactly one unit system shows as chosen.
void showUnitMarks(platform::ActionTable& actions, bool metric) {
    actions.setChecked("mnuMetric", metric);
    actions.setChecked("mnuImperial", !metric);
}

// Nothing is marked while binding; each handler reads the session when it runs and so shows the
// values of that moment. The handlers hold references to both arguments, so the session must live,
// and the table stay where it is, for as long as a handler can run.
void bindMenuMarks(platform::ActionTable& actions, const ConfigSession& session) {
    actions.bind("mnuLogger", [&actions, &session] {
        // Any other level shows "Level III"; no other mark is cleared.
        const int level =
            session.Hardware.Level >= 1 && session.Hardware.Level <= 5 ? session.Hardware.Level : 3;
        // The level was brought into 1 to 5 first, so the name always has a row: level 7 becomes 3
        // and marks "mnuLevel3". Unlike showLevelMarks, this only sets a mark, so one already set
        // on another level stays.
        actions.setChecked(levelEntry(level), true);
    });
    actions.bind("mnuDisplay", [&actions, &session] {
        showUnitMarks(actions, session.metricUnits());
        // Both entries follow the level in both directions: level 4 enables them, and any other
        // level disables them again the next time this handler runs. The level is compared as
        // stored, without the fallback to 3 used for the level marks.
        const bool levelFour = session.Hardware.Level == 4;
        actions.setEnabled("mnuOnboardMath", levelFour);
        actions.setEnabled("mnuConstants", levelFour);
    });
    actions.bind("mnuChannels", [&actions, &session] {
        // A type that is none of the four leaves marks and enabling as they were.
        const std::int16_t type = session.Cars.record().TmsType;
        // The type is looked up in full before any mark is touched. Marking in the same pass would
        // clear all four entries for a type such as 3, which matches none; here 3 leaves `known`
        // false and the handler returns with the menu unchanged.
        bool known = false;
        for (std::int16_t value : kTmsTypes) known = known || value == type;
        if (!known) return;
        // Each of the four entries is set or cleared, so one mark remains. Type 2 marks "mnuTms2"
        // and clears "mnuTms0", "mnuTms1" and "mnuTms4".
        for (std::int16_t value : kTmsTypes) actions.setChecked(tmsEntry(value), value == type);
        // Registration goes with type 0, "ZAQ TMS", alone; each of the other three known types
        // disables the entry.
        actions.setEnabled("mnuTmsRegister", type == 0);
    });
}

}  // namespace config
