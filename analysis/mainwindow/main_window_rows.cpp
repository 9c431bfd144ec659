// Every menu, menu entry, toolbar button and pop-up entry of the main window, in menu order.

#include <array>
#include <string>
#include <vector>

#include "analysis/mainwindow/action_table.h"

namespace analysis::mainwindow {
namespace {

using K = ActionKind;

ActionRow menu(std::string_view name, std::string_view parent, std::string_view caption,
               bool hidden = false) {
    return {K::Menu, name, parent, caption, {}, false, hidden};
}
ActionRow entry(std::string_view name, std::string_view parent, std::string_view caption,
                std::string_view shortcut = {}) {
    return {K::Entry, name, parent, caption, shortcut};
}
ActionRow check(std::string_view name, std::string_view parent, std::string_view caption,
                std::string_view shortcut = {}) {
    ActionRow r = entry(name, parent, caption, shortcut);
    r.Checkable = true;
    return r;
}
ActionRow basic(ActionRow r) {
    r.BasicOff = true;
    return r;
}
ActionRow coded(std::string_view name, std::string_view parent, std::string_view caption, std::int16_t code) {
    ActionRow r = entry(name, parent, caption);
    r.Code = code;
    return r;
}
ActionRow sep(std::string_view parent) { return {K::Separator, {}, parent, {}}; }

std::vector<ActionRow> buildRows() {
    std::vector<ActionRow> r;
    auto add = [&](ActionRow row) { r.push_back(row); };

    add(menu("mnuFile", "", "&File"));
    add(entry("mnuAddOutings", "mnuFile", "&Add Outing(s)"));
    add(entry("mnuReplaceOutings", "mnuFile", "&Replace Outing"));
    add(sep("mnuFile"));
    add(basic(menu("mnuEXport", "mnuFile", "&Export")));
    add(entry("mnuUserExport", "mnuEXport", "&User Export"));
    add(entry("mnuSubset", "mnuEXport", "&Subset"));
    add(sep("mnuEXport"));
    add(entry("mnuReferenceLap", "mnuEXport", "&Reference Lap"));
    add(sep("mnuEXport"));
    add(entry("mnuExportCalFile", "mnuEXport", "Setup &File"));
    add(entry("mnuOptions", "mnuFile", "&Options"));
    add(sep("mnuFile"));
    add(entry("mnuPassword", "mnuFile", "User &Login"));
    add(sep("mnuFile"));
    add(basic(entry("mnuAddNewFolder", "mnuFile", "Add New &Folder")));
    add(sep("mnuFile"));
    add(entry("mnuPrintSetup", "mnuFile", "Print Set&up"));
    add(entry("mnuPrint", "mnuFile", "&Print", "Ctrl+P"));
    add(sep("mnuFile"));
    add(entry("mnuExit", "mnuFile", "E&xit", "Ctrl+Q"));

    add(menu("mnuView", "", "&View"));
    add(entry("mnuGraph", "mnuView", "&Time Plot", "Ctrl+T"));
    add(entry("mnuDistance", "mnuView", "&Distance Plot", "Ctrl+D"));
    add(basic(entry("mnuFrequencyPlot", "mnuView", "&Frequency Plot")));
    add(check("mnuEntireOuting", "mnuView", "Entire &Outing", "Ctrl+G"));
    add(sep("mnuView"));
    add(basic(entry("mnuXYPlots", "mnuView", "&XY Plot", "Ctrl+Y")));
    add(basic(entry("mnuHistogram", "mnuView", "&Histograms", "Ctrl+H")));
    add(basic(entry("mnuContourMap", "mnuView", "Contour &Map")));
    add(basic(entry("mnu3DPlot", "mnuView", "&3D Plot")));
    add(basic(entry("mnuBitIndicator", "mnuView", "&Bit Indicator")));
    add(entry("mnuNumericData", "mnuView", "&Numeric Data"));
    add(sep("mnuView"));
    add(check("mnuShowTrack", "mnuView", "Track &Window"));
    add(check("mnuMeasure", "mnuView", "&Measure Cursor", "Ctrl+M"));
    add(check("mnuEventMarkers", "mnuView", "&Event Markers"));
    add(sep("mnuView"));
    add(entry("mnuLogBook", "mnuView", "Log &Book", "Ctrl+E"));
    add(check("mnuMacroToolbar", "mnuView", "M&acro Toolbar"));

    add(menu("mnuEdit", "", "&Edit"));
    add(entry("mnuChlData", "mnuEdit", "Channel &Properties"));
    add(entry("mnuEditOuting", "mnuEdit", "&Outing Info...", "Ctrl+O"));
    add(sep("mnuEdit"));
    add(entry("mnuDefineMath", "mnuEdit", "Define &Math Channels"));
    add(entry("mnuDefineConst", "mnuEdit", "Define Co&nstants"));
    add(sep("mnuEdit"));
    add(entry("mnuColorPalette", "mnuEdit", "&Color Palette"));
    add(sep("mnuEdit"));
    add(entry("mnuCalEdit", "mnuEdit", "C&urrent Calibration"));
    add(menu("mnuECUCalibration", "mnuEdit", "&ECU Calibration"));
    add(entry("mnuECUCal(0)", "mnuECUCalibration", "&Standard Channels"));
    add(entry("mnuECUCal(1)", "mnuECUCalibration", "E&xtended "));
    add(sep("mnuEdit"));
    add(entry("mnuZeroChannels", "mnuEdit", "&Zero Channels", "Ctrl+Z"));

    add(menu("mnuTrack", "", "&Track"));
    add(basic(entry("mnuCurrentTrack", "mnuTrack", "Set &Current Track")));
    add(basic(entry("mnuNewMap", "mnuTrack", "Create New &Map")));
    add(basic(entry("mnuUnloadTrack", "mnuTrack", "&Unload Track Map")));
    add(sep("mnuTrack"));
    add(menu("mnuEditBeacons", "mnuTrack", "Edit &Beacons"));
    add(entry("mnuEditBeacon(0)", "mnuEditBeacons", "&Shift ..."));
    add(entry("mnuEditBeacon(1)", "mnuEditBeacons", "&Insert/Delete"));
    ActionRow restore = entry("mnuEditBeacon(2)", "mnuEditBeacons", "&Restore");
    restore.Hidden = true;
    add(restore);
    add(sep("mnuTrack"));
    add(basic(entry("mnuQualifyMode", "mnuTrack", "&Qualifying Mode")));
    add(sep("mnuTrack"));
    add(basic(entry("mnuEditSplits", "mnuTrack", "Enter/Edit &Splits", "Ctrl+I")));
    add(entry("mnuTrackData", "mnuTrack", "&Track Data"));
    add(sep("mnuTrack"));
    add(entry("mnuEditSetup", "mnuTrack", "Setup sheet"));

    add(menu("mnuData", "", "&Data"));
    add(check("mnuHideFolder", "mnuData", "&Hide File Folder", "F5"));
    add(sep("mnuData"));
    add(entry("mnuRemoveScalings", "mnuData", "&Remove Scalings"));
    add(sep("mnuData"));
    add(menu("mnuFolders", "mnuData", "&Folders"));
    add(basic(entry("mnuAddFolders", "mnuFolders", "Add New &Folder", "Shift+F4")));
    add(sep("mnuFolders"));
    add(basic(entry("mnuDeleteFolders", "mnuFolders", "&Delete Folder")));
    add(menu("mnuOutings", "mnuData", "&Outings"));
    add(entry("mnuAddOut", "mnuOutings", "&Add Outing(s)", "Shift+F1"));
    add(entry("mnuReplaceOut", "mnuOutings", "&Replace Outing", "Ctrl+F1"));
    add(sep("mnuOutings"));
    add(entry("mnuReplaceAllOutings", "mnuOutings", "R&eplace All Outings"));
    add(sep("mnuOutings"));
    add(entry("mnuDeleteCurrentOut", "mnuOutings", "&Delete Outing"));
    add(menu("mnuLaps", "mnuData", "&Laps"));
    add(entry("mnuNextLap", "mnuLaps", "&Next Lap", "Ctrl+N"));
    add(entry("mnuPreviousLap", "mnuLaps", "&Previous Lap", "Ctrl+B"));
    add(sep("mnuLaps"));
    add(entry("mnuAddLaps", "mnuLaps", "&Add Lap(s)", "Shift+F3"));
    add(entry("mnuReplaceCurrentLap", "mnuLaps", "&Replace Current", "Ctrl+F3"));
    add(sep("mnuLaps"));
    add(entry("mnuGroupLaps", "mnuLaps", "&Group Laps", "F3"));
    add(sep("mnuLaps"));
    add(entry("mnuDeleteCurrentLap", "mnuLaps", "&Delete  Current Lap"));
    add(menu("mnuChannels", "mnuData", "&Channels"));
    add(entry("mnuAddChannels", "mnuChannels", "&Add Channel(s)", "Shift+F2"));
    add(entry("mnuReplaceCurrent", "mnuChannels", "&Replace Current", "Ctrl+F2"));
    add(sep("mnuChannels"));
    add(entry("mnuAddGlobalCh", "mnuChannels", "Add &Global", "Shift+F8"));
    add(entry("mnuReplaceAllCh", "mnuChannels", "R&eplace All Channels", "F2"));
    add(entry("mnuReplaceGlobalCh", "mnuChannels", "Replace Glo&bal", "F8"));
    add(sep("mnuChannels"));
    add(entry("mnuChannelScalings", "mnuChannels", "&Scalings", "Ctrl+S"));
    add(entry("mnuChannelParameters", "mnuChannels", "Graph &Parameters"));
    add(entry("mnuTraceColor", "mnuChannels", "Channel &Color", "Ctrl+C"));
    add(sep("mnuChannels"));
    add(entry("mnuDeleteCurrent", "mnuChannels", "&Delete", "Shift+Del"));
    add(entry("mnuDeleteGlobalCh", "mnuChannels", "Delete Global", "Shift+F9"));
    add(sep("mnuData"));
    add(menu("mnuAutoUpdate", "mnuData", "Auto &Update"));
    add(check("mnuOnNewData", "mnuAutoUpdate", "On &New Data"));
    add(basic(check("mnuOnTelemetryData", "mnuAutoUpdate", "On &Telemetry Data")));
    add(sep("mnuData"));
    add(check("mnuTileGraphs", "mnuData", "T&ile Graphs", "Ctrl+V"));
    add(menu("mnuZoomTools", "mnuData", "&Zoom"));
    add(entry("mnuUndoLast", "mnuZoomTools", "&Undo Last", "Ctrl+U"));
    add(sep("mnuZoomTools"));
    add(entry("mnuScrollGraph(0)", "mnuZoomTools", "Scroll &Left", "Ctrl+L"));
    add(entry("mnuScrollGraph(1)", "mnuZoomTools", "Scroll &Right", "Ctrl+R"));
    add(sep("mnuZoomTools"));
    add(menu("mnuZoom", "mnuZoomTools", "&Zoom"));
    add(entry("mnuZoomGraph(0)", "mnuZoom", "Zoom &In"));
    add(entry("mnuZoomGraph(1)", "mnuZoom", "Zoom &Out"));
    add(entry("mnuZoomGraph(2)", "mnuZoom", "Zoom &All", "Ctrl+W"));
    add(entry("mnuZoomGraph(3)", "mnuZoom", "&Cursor"));
    add(sep("mnuZoomTools"));
    add(entry("mnuGoto(0)", "mnuZoomTools", "Go to &Start"));
    add(entry("mnuGoto(1)", "mnuZoomTools", "Go to &End"));
    add(sep("mnuZoomTools"));
    add(entry("mnuGotoMinMax(0)", "mnuZoomTools", "Move to Minimum", "Ctrl+J"));
    add(entry("mnuGotoMinMax(1)", "mnuZoomTools", "Move to Maximum", "Ctrl+K"));
    add(sep("mnuZoomTools"));
    add(entry("mnuInsertBeacon", "mnuZoomTools", "&Insert Beacon"));
    add(basic(entry("mnuSelectDatumLap", "mnuData", "&Select Datum Lap")));

    add(menu("mnuReportS", "", "&Reports"));
    add(entry("mnuReportSetup", "mnuReportS", "&Setup"));
    add(entry("mnuReport", "mnuReportS", "&Excel Reports", "Ctrl+A"));
    add(sep("mnuReportS"));
    add(entry("mnuHideLaps", "mnuReportS", "&Hide Laps"));
    add(sep("mnuReportS"));
    add(entry("mnuCloseReports", "mnuReportS", "&Close"));
    ActionRow memory = entry("mnuMemoryReport", "mnuReportS", "&Memory Report");
    memory.Hidden = true;
    add(memory);

    add(menu("mnuWindow", "", "&Window"));
    add(entry("mnuCascade", "mnuWindow", "&Cascade"));
    add(entry("mnuTileHorizontal", "mnuWindow", "Tile &Horizontally", "Shift+F6"));
    add(entry("mnuTileVertical", "mnuWindow", "Tile &Vertically", "Shift+F5"));
    add(sep("mnuWindow"));
    add(menu("mnuWindowList", "mnuWindow", "Window &List"));
    add(sep("mnuWindow"));
    add(entry("mnuSaveState", "mnuWindow", "&Save Macro", "F7"));
    add(entry("mnuRefreshWindows", "mnuWindow", "&Refresh"));

    add(menu("mnuHelp", "", "&Help"));
    add(entry("mnuContents", "mnuHelp", "Contents ..", "F1"));
    add(entry("mnuIndex", "mnuHelp", "Index .."));
    add(entry("mnuSearch", "mnuHelp", "Search .."));
    add(sep("mnuHelp"));
    add(entry("mnuEmailSupport", "mnuHelp", "E-mail Support"));
    add(sep("mnuHelp"));
    add(entry("mnuAbout", "mnuHelp", "A&bout Data Analysis"));

    // The hidden top-level menus: the channel groups, then the pop-up menus other windows show.
    add(menu("mnuMacros", "", "&Groups", true));
    static const std::array<std::string, 48> kGroupNames = [] {
        std::array<std::string, 48> names;
        for (std::size_t i = 0; i < names.size(); ++i) names[i] = "mnuChlMacro(" + std::to_string(i) + ")";
        return names;
    }();
    static const std::array<std::string, 10> kGroupCaptions = [] {
        std::array<std::string, 10> captions;
        for (std::size_t i = 0; i < captions.size(); ++i) captions[i] = "M" + std::to_string(i + 1);
        return captions;
    }();
    for (std::size_t i = 0; i < kGroupNames.size(); ++i) {
        // A view of the static caption itself: a conditional mixing the string with a literal
        // would make a temporary string and leave the row's view dangling.
        const std::string_view caption =
            i < kGroupCaptions.size() ? std::string_view(kGroupCaptions[i]) : std::string_view();
        ActionRow g = entry(kGroupNames[i], "mnuMacros", caption);
        g.Hidden = i >= 1;
        add(g);
    }

    add(menu("mnuFolder", "", "&Folder", true));
    add(entry("mnuEditFolder", "mnuFolder", "&Edit Name"));
    add(sep("mnuFolder"));
    add(basic(entry("mnuAddFolder", "mnuFolder", "Add New &Folder")));
    add(basic(entry("mnuDeleteFolder", "mnuFolder", "&Delete")));

    add(menu("mnuDatum", "", "&Datum", true));
    add(basic(entry("mnuSelectDatum", "mnuDatum", "&Select Datum")));
    add(entry("mnuDatumLap", "mnuDatum", "&Datum Lap"));
    add(sep("mnuDatum"));
    add(entry("mnuKillDatum", "mnuDatum", "&Kill Datum"));

    add(menu("mnuOuting", "", "&Outing", true));
    add(coded("mnuAddOuting", "mnuOuting", "&Add Outing(s)", 0));
    add(coded("mnuReplaceOuting", "mnuOuting", "&Replace Outing", 1));
    add(sep("mnuOuting"));
    add(entry("mnuAddGlobalOuting", "mnuOuting", "Add &Global"));
    add(entry("mnuReplaceGlobalOuting", "mnuOuting", "R&eplace Global"));
    add(sep("mnuOuting"));
    add(coded("mnuOutingColor", "mnuOuting", "Outing &Color", 2));
    add(coded("mnuUndoOutingColor", "mnuOuting", "&Undo ..", 5));
    add(sep("mnuOuting"));
    add(coded("mnuOutingProperties", "mnuOuting", "&Properties", 4));
    add(check("mnuOutingHidden", "mnuOuting", "&Hide Outing"));
    add(sep("mnuOuting"));
    add(coded("mnuDeleteOuting", "mnuOuting", "&Delete", 3));

    add(menu("mnuLap", "", "&Lap", true));
    add(entry("mnuAddLap", "mnuLap", "&Add Lap(s)"));
    add(entry("mnuReplaceLap", "mnuLap", "&Replace Lap"));
    add(sep("mnuLap"));
    add(entry("mnuAddNextLap", "mnuLap", "Add &Next Lap"));
    add(entry("mnuAddPreviousLap", "mnuLap", "Add &Previous Lap"));
    add(sep("mnuLap"));
    add(entry("mnuReplaceNextLap", "mnuLap", "R&eplace with Next"));
    add(entry("mnuReplacePrevious", "mnuLap", "Rep&lace with Previous"));
    add(sep("mnuLap"));
    add(entry("mnuSetLapColor", "mnuLap", "&Set Lap Color"));
    add(entry("mnuUndoLapColor", "mnuLap", "&Undo .."));
    add(sep("mnuLap"));
    add(entry("mnuDeleteLap", "mnuLap", "&Delete"));

    add(menu("mnuChannel", "", "&Channel", true));
    add(entry("mnuAddChannel", "mnuChannel", "&Add Channel(s)"));
    add(entry("mnuReplaceChannel", "mnuChannel", "&Replace Channel"));
    add(sep("mnuChannel"));
    add(entry("mnuAddGlobal", "mnuChannel", "Add &Global"));
    add(entry("mnuReplaceAllChannels", "mnuChannel", "R&eplace All Channels"));
    add(entry("mnuReplaceGlobal", "mnuChannel", "Re&place Global"));
    add(sep("mnuChannel"));
    add(entry("mnuScalings", "mnuChannel", "&Scalings"));
    add(entry("mnuParameters", "mnuChannel", "Graph &Parameters"));
    add(entry("mnuChannelColor", "mnuChannel", "Channel &Color"));
    add(sep("mnuChannel"));
    add(entry("mnuEvents", "mnuChannel", "&Event Marker"));
    add(entry("mnuChannelProperties", "mnuChannel", "Pr&operties"));
    add(sep("mnuChannel"));
    add(entry("mnuDeleteChannel", "mnuChannel", "&Delete"));
    add(entry("mnuDeleteGlobal", "mnuChannel", "Dele&te Global"));

    add(menu("mnuCurrentAxis", "", "&CurrentAxis", true));
    add(entry("mnuAxisChannel(0)", "mnuCurrentAxis", "&Next Channel"));
    add(entry("mnuAxisChannel(1)", "mnuCurrentAxis", "&Previous Channel"));
    add(sep("mnuCurrentAxis"));
    add(entry("mnuAxisScale", "mnuCurrentAxis", "&Scalings"));
    add(entry("mnuAxisParameters", "mnuCurrentAxis", "&Graph Parameters"));
    add(entry("mnuAxisColor", "mnuCurrentAxis", "Channel &Color"));
    add(sep("mnuCurrentAxis"));
    add(entry("mnuAxisEvents", "mnuCurrentAxis", "&Event Marker"));
    add(sep("mnuCurrentAxis"));
    add(entry("mnuAxisDelete", "mnuCurrentAxis", "&Delete"));

    add(menu("mnuTrackMap", "", "&Track", true));
    add(coded("mnuPrintTrack", "mnuTrackMap", "&Print Track", 0));
    ActionRow copy = coded("mnuCopyTracktoClip", "mnuTrackMap", "Co&py to Clipboard", 1);
    copy.DesignDisabled = true;
    add(copy);
    add(sep("mnuTrackMap"));
    add(coded("mnuCloseTrack", "mnuTrackMap", "&Close", 2));

    add(menu("mnuTrackReport", "", "&TrackReport", true));
    add(coded("mnuTrackSave", "mnuTrackReport", "&Save Setup", 0));
    add(menu("mnuTRRestore", "mnuTrackReport", "&Restore"));
    ActionRow hiddenLabels = coded("mnuTRHiddenLabels", "mnuTRRestore", "Hidden Labels", 4);
    hiddenLabels.DesignDisabled = true;
    add(hiddenLabels);
    add(coded("mnuTRLabelPos", "mnuTRRestore", "Label Positions", 5));
    add(sep("mnuTrackReport"));
    ActionRow bands = coded("mnuTrackBands", "mnuTrackReport", "&Banding", 1);
    bands.Checkable = true;
    add(bands);
    add(coded("mnuTrackEditBands", "mnuTrackReport", "&Edit Bands", 2));
    add(sep("mnuTrackReport"));
    add(coded("mnuTrackClose", "mnuTrackReport", "&Close", 3));

    add(menu("mnuTrackReport2", "", "&TrackReport2", true));
    add(coded("mnuTRHide", "mnuTrackReport2", "&Hide Label", 0));

    // Toolbar1: 27 buttons, dispatched by number; button 9 drops down the window kinds.
    static constexpr std::array<std::string_view, 27> kButtonNames{
        "Toolbar1(1)",  "Toolbar1(2)",  "Toolbar1(3)",  "Toolbar1(4)",  "Toolbar1(5)",  "Toolbar1(6)",
        "Toolbar1(7)",  "Toolbar1(8)",  "Toolbar1(9)",  "Toolbar1(10)", "Toolbar1(11)", "Toolbar1(12)",
        "Toolbar1(13)", "Toolbar1(14)", "Toolbar1(15)", "Toolbar1(16)", "Toolbar1(17)", "Toolbar1(18)",
        "Toolbar1(19)", "Toolbar1(20)", "Toolbar1(21)", "Toolbar1(22)", "Toolbar1(23)", "Toolbar1(24)",
        "Toolbar1(25)", "Toolbar1(26)", "Toolbar1(27)"};
    static constexpr std::array<std::string_view, 27> kTips{"",
                                                            "New Folder",
                                                            "Add Outing",
                                                            "Add Lap",
                                                            "Add Channel",
                                                            "",
                                                            "Comments",
                                                            "Print",
                                                            "New Graph",
                                                            "Track",
                                                            "Reports",
                                                            "",
                                                            "Zoom In",
                                                            "Zoom Out",
                                                            "Zoom All",
                                                            "Zoom Global",
                                                            "",
                                                            "Channel Color",
                                                            "Channel Properties",
                                                            "Measure Cursor",
                                                            "Calibrations",
                                                            "ECU Cals",
                                                            "",
                                                            "Edit Math",
                                                            "Define Constants",
                                                            "Previous Lap",
                                                            "Next Lap"};
    // The buttons that run a menu entry's command (3 chooses between adding and replacing an
    // outing, which no entry does).
    static constexpr std::array<std::string_view, 27> kRuns{"",
                                                            "mnuAddNewFolder",
                                                            "",
                                                            "mnuAddLaps",
                                                            "mnuAddChannels",
                                                            "",
                                                            "mnuEditOuting",
                                                            "mnuPrint",
                                                            "mnuGraph",
                                                            "",
                                                            "mnuReport",
                                                            "",
                                                            "mnuZoomGraph(0)",
                                                            "mnuZoomGraph(1)",
                                                            "mnuZoomGraph(2)",
                                                            "mnuEntireOuting",
                                                            "",
                                                            "mnuTraceColor",
                                                            "mnuChlData",
                                                            "mnuMeasure",
                                                            "mnuCalEdit",
                                                            "mnuECUCal(0)",
                                                            "",
                                                            "mnuDefineMath",
                                                            "mnuDefineConst",
                                                            "mnuPreviousLap",
                                                            "mnuNextLap"};
    for (std::size_t i = 0; i < kButtonNames.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const bool separator = number == 1 || number == 6 || number == 12 || number == 17 || number == 23;
        ActionRow b{separator ? K::Separator : K::Button, kButtonNames[i], "Toolbar1", kTips[i]};
        b.BasicOff = number == 2 || number == 10;
        b.Checkable = number == 20;
        b.Runs = kRuns[i];
        add(b);
    }
    static constexpr std::array<std::string_view, 9> kDropNames{"NewGraph(1)", "NewGraph(2)", "NewGraph(3)",
                                                                "NewGraph(4)", "NewGraph(5)", "NewGraph(6)",
                                                                "NewGraph(7)", "NewGraph(8)", "NewGraph(9)"};
    static constexpr std::array<std::string_view, 9> kDropCaptions{
        "Time Plot", "Distance", "Frequency",     "XY Plot",     "Histogram",
        "Contour",   "3D Plot",  "Bit Indicator", "Numeric Data"};
    for (std::size_t i = 0; i < kDropNames.size(); ++i) {
        ActionRow d{K::DropDownEntry, kDropNames[i], "Toolbar1(9)", kDropCaptions[i]};
        d.BasicOff = i >= 2 && i <= 7;
        add(d);
    }
    return r;
}

}  // namespace

std::span<const ActionRow> mainWindowRows() {
    static const std::vector<ActionRow> rows = buildRows();
    return rows;
}

}  // namespace analysis::mainwindow
