// Every menu, menu entry, context menu entry and toolbar button of the main window.

#include "config/mainwindow/main_window_rows.h"

#include <array>
#include <vector>

#include "config/mainwindow/config_session.h"

namespace config {
namespace {

using platform::ActionRow;
using K = platform::ActionKind;

ActionRow menu(std::string_view name, std::string_view parent, std::string_view caption) {
    return {K::Menu, name, parent, caption};
}
// A top-level menu that is never shown in the menu bar: the car tree pops it up.
ActionRow contextMenu(std::string_view name, std::string_view caption) {
    ActionRow r = menu(name, {}, caption);
    r.Hidden = true;
    return r;
}
ActionRow entry(std::string_view name, std::string_view parent, std::string_view caption,
                std::string_view shortcut = {}) {
    return {K::Entry, name, parent, caption, shortcut};
}
ActionRow check(std::string_view name, std::string_view parent, std::string_view caption) {
    ActionRow r = entry(name, parent, caption);
    r.Checkable = true;
    return r;
}
ActionRow sep(std::string_view parent, std::string_view name = {}) {
    return {K::Separator, name, parent, {}};
}
ActionRow button(std::string_view name, std::string_view caption, std::string_view runs = {}) {
    ActionRow r{K::Button, name, kToolbar, caption};
    r.Runs = runs;
    return r;
}
ActionRow code(std::string_view name, std::string_view caption, std::int16_t value) {
    ActionRow r = entry(name, "mnuSetupS", caption);
    r.Code = value;
    return r;
}
ActionRow basicHidden(ActionRow r) {
    r.BasicHidden = true;
    return r;
}
ActionRow basicOff(ActionRow r) {
    r.BasicOff = true;
    return r;
}
ActionRow designOff(ActionRow r) {
    r.DesignDisabled = true;
    return r;
}

std::vector<ActionRow> buildRows() {
    return {
        menu("mnuFile", "", "&File"),
        entry("mnuAddCar", "mnuFile", "&Add New Car"),
        entry("mnuSetCurrent", "mnuFile", "Set &Current Car"),
        sep("mnuFile"),
        entry("mnuRegister", "mnuFile", "&Register LCU(s)", "Ctrl+R"),
        basicHidden(sep("mnuFile", "mnuSetupFileSeparator")),
        // Both "&Import" entries wait for a setup file in the libs folder.
        basicHidden(designOff(entry("mnuImport", "mnuFile", "&Import"))),
        basicHidden(entry("mnuSaveAs", "mnuFile", "&Save Setup As")),
        sep("mnuFile"),
        entry("mnuLogin", "mnuFile", "User &Login"),
        basicHidden(entry("mnuChangePassword", "mnuFile", "C&hange Password")),
        basicHidden(sep("mnuFile", "mnuConvertSeparator")),
        basicHidden(menu("mnuConvert", "mnuFile", "Convert &Data")),
        entry("mnuTesmarExport", "mnuConvert", "Tesmar &Export"),
        designOff(entry("mnuVelstep", "mnuConvert", "Velstep 4")),
        sep("mnuConvert"),
        entry("mnuEditConvert", "mnuConvert", "Edit .."),
        sep("mnuFile"),
        entry("mnuPrintSetup", "mnuFile", "Print &Setup"),
        entry("mnuPrint", "mnuFile", "&Print", "Ctrl+P"),
        sep("mnuFile"),
        entry("mnuExit", "mnuFile", "E&xit", "Ctrl+Q"),

        menu("mnuLogger", "", "&Logger"),
        entry("mnuLogTable", "mnuLogger", "Logging &Table", "Ctrl+L"),
        sep("mnuLogger"),
        entry("mnuOutingData", "mnuLogger", "Outing &Data"),
        entry("mnuSetupSheet", "mnuLogger", "S&etup Sheet", "Ctrl+S"),
        sep("mnuLogger"),
        entry("mnuLogbook", "mnuLogger", "Engine &Logbook", "Ctrl+E"),
        basicHidden(entry("mnuTelltales", "mnuLogger", "T&ell-tales")),
        basicHidden(entry("mnuQualifying", "mnuLogger", "&Qualifying Mode")),
        sep("mnuLogger"),
        menu("mnuSystemLevel", "mnuLogger", "&System Level"),
        basicOff(check("mnuLevel1", "mnuSystemLevel", "Level I")),
        basicOff(check("mnuLevel2", "mnuSystemLevel", "Level II")),
        basicOff(check("mnuLevel3", "mnuSystemLevel", "Level III")),
        basicOff(check("mnuLevel4", "mnuSystemLevel", "Level IV")),
        check("mnuLevel5", "mnuSystemLevel", "&QV4"),
        check("mnuECUChannels", "mnuLogger", "&Hide ECU Channels"),
        basicHidden(sep("mnuLogger", "mnuPowerSeparator")),
        basicHidden(entry("mnuPower", "mnuLogger", "&Power Options")),

        menu("mnuDisplay", "", "&Display"),
        basicHidden(entry("mnuAlarms", "mnuDisplay", "System &Alarms", "Ctrl+A")),
        basicOff(menu("mnuDash", "mnuDisplay", "&Dash Setup")),
        entry("mnuDashStandard", "mnuDash", "Standard Dash"),
        entry("mnuDashSteering", "mnuDash", "Steering Wheel"),
        basicHidden(sep("mnuDisplay", "mnuMathSeparator")),
        basicHidden(entry("mnuOnboardMath", "mnuDisplay", "&Onboard Math", "Ctrl+M")),
        basicHidden(entry("mnuConstants", "mnuDisplay", "&Constants")),
        sep("mnuDisplay"),
        entry("mnuPalette", "mnuDisplay", "Color &Palette"),
        sep("mnuDisplay"),
        entry("mnuFuelCal", "mnuDisplay", "&Fuel Calibration"),
        sep("mnuDisplay"),
        menu("mnuUnits", "mnuDisplay", "&System Units"),
        check("mnuImperial", "mnuUnits", "&Imperial"),
        basicOff(check("mnuMetric", "mnuUnits", "&Metric")),

        menu("mnuChannels", "", "&Channels"),
        entry("mnuChannelData", "mnuChannels", "Channel &Data"),
        entry("mnuEditCal", "mnuChannels", "&Edit Calibration ", "Ctrl+C"),
        sep("mnuChannels"),
        entry("mnuECUCal", "mnuChannels", "&ECU Calibration"),
        basicHidden(entry("mnuExpCal", "mnuChannels", "Exp &Calibration")),
        entry("mnuDigital", "mnuChannels", "Digital &Inputs", "Ctrl+D"),
        sep("mnuChannels"),
        entry("mnuOutputs", "mnuChannels", "Auxillary &Outputs"),
        sep("mnuChannels"),
        basicHidden(entry("mnuCopySetups", "mnuChannels", "Copy/Save &Setups")),
        entry("mnuCopyCals", "mnuChannels", "Copy/Save &Cals ..."),
        entry("mnuCalBrowser", "mnuChannels", "Calibration &Browser"),
        basicHidden(sep("mnuChannels", "mnuTmsSeparator")),
        basicHidden(menu("mnuTmsType", "mnuChannels", "TMS Type")),
        check("mnuTms0", "mnuTmsType", "ZAQ TMS"),
        check("mnuTms1", "mnuTmsType", "Tesmar Research"),
        check("mnuTms2", "mnuTmsType", "Halden F1"),
        check("mnuTms4", "mnuTmsType", "Duvo CAN"),
        basicHidden(entry("mnuTmsRegister", "mnuChannels", "TMS &Registration")),

        menu("mnuComms", "", "C&omms"),
        basicHidden(entry("mnuTelemetry", "mnuComms", "&Telemetry Setup")),
        basicHidden(sep("mnuComms", "mnuLcuSeparator")),
        basicHidden(entry("mnuLcuTx", "mnuComms", "&LCU TX Channels")),
        basicHidden(entry("mnuLcuRx", "mnuComms", "LCU &RX Settings")),
        basicHidden(sep("mnuComms", "mnuScopeSeparator")),
        entry("mnuOscilloscope", "mnuComms", "View &Oscilloscope", "Ctrl+O"),

        menu("mnuWindow", "", "&Window"),
        entry("mnuCascade", "mnuWindow", "&Cascade"),
        entry("mnuTileHorizontal", "mnuWindow", "Tile &Horizontal"),
        entry("mnuTileVertical", "mnuWindow", "Tile &Vertical"),
        entry("mnuArrangeIcons", "mnuWindow", "&Arrange Icons"),
        sep("mnuWindow"),
        menu("mnuWindowList", "mnuWindow", "Window &List"),

        menu("mnuHelp", "", "&Help"),
        entry("mnuContents", "mnuHelp", "&Contents ..", "F1"),
        entry("mnuIndex", "mnuHelp", "&Index .."),
        entry("mnuSearch", "mnuHelp", "&Search .."),
        sep("mnuHelp"),
        entry("mnuEmail", "mnuHelp", "&E-mail Support"),
        sep("mnuHelp"),
        entry("mnuAbout", "mnuHelp", "A&bout Config"),

        contextMenu("mnuCars", "Cars"),
        entry("mnuCarsAddCar", "mnuCars", "&Add New Car"),
        entry("mnuCarsSetCurrent", "mnuCars", "Set &Current Car"),
        sep("mnuCars"),
        entry("mnuCarsCopySetups", "mnuCars", "Copy Set&ups"),
        entry("mnuCarsCopyCals", "mnuCars", "C&opy Calibrations"),
        sep("mnuCars"),
        designOff(entry("mnuImportSetup", "mnuCars", "&Import")),
        entry("mnuSaveSetup", "mnuCars", "&Save Setup As"),
        sep("mnuCars"),
        entry("mnuDelete", "mnuCars", "&Delete"),

        contextMenu("mnuSetupS", "Setups"),
        code("mnuOpen", "&Open", 0),
        sep("mnuSetupS"),
        code("mnuCopy", "&Copy", 1),
        code("mnuPaste", "&Paste", 2),
        sep("mnuSetupS"),
        designOff(code("mnuSelectAll", "&Select All", 3)),

        // Buttons 1, 6, 12 and 17 are separators. A button runs its menu entry's command
        // unless it has one of its own ("Setup Sheet" opens without the entry's guard).
        sep(kToolbar),
        button("tbrRegisterLCU(s)", "Register LCU(s)", "mnuRegister"),
        button("tbrCurrentCar", "Current Car", "mnuSetCurrent"),
        button("tbrSetupSheet", "Setup Sheet"),
        button("tbrPrintConfig", "Print Config", "mnuPrint"),
        sep(kToolbar),
        button("tbrLoggingTable", "Logging Table", "mnuLogTable"),
        button("tbrOutingData", "Outing Data", "mnuOutingData"),
        button("tbrFuelCalibration", "Fuel Calibration", "mnuFuelCal"),
        basicOff(button("tbrDashSetup", "Dash Setup")),
        basicOff(button("tbrSystemAlarms", "System Alarms", "mnuAlarms")),
        sep(kToolbar),
        button("tbrChannelData", "Channel Data", "mnuChannelData"),
        button("tbrEditCalibration", "Edit Calibration", "mnuEditCal"),
        button("tbrDigitalInputs", "Digital Inputs", "mnuDigital"),
        basicOff(button("tbrECUCalibration", "ECU Calibration", "mnuECUCal")),
        sep(kToolbar),
        basicOff(button("tbrOnboardMath", "Onboard Math", "mnuOnboardMath")),
        basicOff(button("tbrConstants", "Constants", "mnuConstants")),
        button("tbrOscilloscope", "Oscilloscope", "mnuOscilloscope"),
    };
}

constexpr std::array<std::int16_t, 4> kTmsTypes = {0, 1, 2, 4};

}  // namespace

std::span<const ActionRow> mainWindowRows() {
    static const std::vector<ActionRow> rows = buildRows();
    return rows;
}

std::string levelEntry(int level) { return "mnuLevel" + std::to_string(level); }

std::string tmsEntry(std::int16_t type) { return "mnuTms" + std::to_string(type); }

void showLevelMarks(platform::ActionTable& actions, int level) {
    for (int k = 1; k <= 5; ++k) actions.setChecked(levelEntry(k), k == level);
}

void showUnitMarks(platform::ActionTable& actions, bool metric) {
    actions.setChecked("mnuMetric", metric);
    actions.setChecked("mnuImperial", !metric);
}

void bindMenuMarks(platform::ActionTable& actions, const ConfigSession& session) {
    actions.bind("mnuLogger", [&actions, &session] {
        // Any other level shows "Level III"; no other mark is cleared.
        const int level =
            session.Hardware.Level >= 1 && session.Hardware.Level <= 5 ? session.Hardware.Level : 3;
        actions.setChecked(levelEntry(level), true);
    });
    actions.bind("mnuDisplay", [&actions, &session] {
        showUnitMarks(actions, session.metricUnits());
        const bool levelFour = session.Hardware.Level == 4;
        actions.setEnabled("mnuOnboardMath", levelFour);
        actions.setEnabled("mnuConstants", levelFour);
    });
    actions.bind("mnuChannels", [&actions, &session] {
        // A type that is none of the four leaves marks and enabling as they were.
        const std::int16_t type = session.Cars.record().TmsType;
        bool known = false;
        for (std::int16_t value : kTmsTypes) known = known || value == type;
        if (!known) return;
        for (std::int16_t value : kTmsTypes) actions.setChecked(tmsEntry(value), value == type);
        actions.setEnabled("mnuTmsRegister", type == 0);
    });
}

}  // namespace config
