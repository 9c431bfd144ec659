// Every menu, menu entry, toolbar button and pop-up entry of the main window, in menu order.

#include <array>
#include <string>
#include <vector>

#include "analysis/mainwindow/action_table.h"

namespace analysis::mainwindow {
namespace {

using K = ActionKind;
using platform::basicOff;
using platform::checkRow;
using platform::designOff;
using platform::entryRow;
using platform::separatorRow;

// Sets Hidden after platform::menuRow has built the row, so the visible menus can leave out the
// last argument and the pop-up menus pass true. The rows hold views of the texts, not copies,
// which is why the callers below pass literals; a temporary string given here would leave the row
// dangling.
ActionRow menu(std::string_view name, std::string_view parent, std::string_view caption,
               bool hidden = false) {
    ActionRow r = platform::menuRow(name, parent, caption);
    r.Hidden = hidden;
    return r;
}
// An entry that carries a number as well as a name. The numbers are set by hand at each call and
// need not follow the order of the menu: the outing pop-up shows 0, 1, 2, 5, 4, 3 from top to
// bottom. They start again from 0 in another pop-up, so a number identifies an entry only together
// with its menu.
ActionRow coded(std::string_view name, std::string_view parent, std::string_view caption, std::int16_t code) {
    ActionRow r = entryRow(name, parent, caption);
    r.Code = code;
    return r;
}

// Adds the rows in one pass, and the order of the calls is the order of the result. A menu row
// comes before the rows that name it as parent, and a button before its drop-down entries. Parents
// are given as text, so renaming a menu means changing its name in every child row too; the
// compiler does not notice a child left behind.
std::vector<ActionRow> buildRows() {
    std::vector<ActionRow> r;
    // The row goes in as a copy, so a field such as Hidden or Checkable has to be set before the
    // call; changing the local row afterwards would not reach the list.
    auto add = [&](ActionRow row) { r.push_back(row); };

    add(menu("mnuFile", "", "&File"));
    add(entryRow("mnuAddOutings", "mnuFile", "&Add Outing(s)"));
    add(entryRow("mnuReplaceOutings", "mnuFile", "&Replace Outing"));
    // A separator is given its parent but no name, so its position among that parent's rows is
    // what places it. Moving an entry past one moves it to another group.
    add(separatorRow("mnuFile"));
    // The mark is put on the submenu's own row, and the entries under it are added without it. An
    // entry moved out of this submenu would need its own basicOff to carry the mark.
    add(basicOff(menu("mnuEXport", "mnuFile", "&Export")));
    add(entryRow("mnuUserExport", "mnuEXport", "&User Export"));
    add(entryRow("mnuSubset", "mnuEXport", "&Subset"));
    add(separatorRow("mnuEXport"));
    add(entryRow("mnuReferenceLap", "mnuEXport", "&Reference Lap"));
    add(separatorRow("mnuEXport"));
    add(entryRow("mnuExportCalFile", "mnuEXport", "Setup &File"));
    add(entryRow("mnuOptions", "mnuFile", "&Options"));
    add(separatorRow("mnuFile"));
    add(entryRow("mnuPassword", "mnuFile", "User &Login"));
    add(separatorRow("mnuFile"));
    // Adding a folder is offered three times, here, in the Data menu and in the folder pop-up,
    // under three names and with basicOff on each. Toolbar button 2 runs this one and sets its own
    // BasicOff below, so a change of the mark has to be made in four places.
    add(basicOff(entryRow("mnuAddNewFolder", "mnuFile", "Add New &Folder")));
    add(separatorRow("mnuFile"));
    add(entryRow("mnuPrintSetup", "mnuFile", "Print Set&up"));
    add(entryRow("mnuPrint", "mnuFile", "&Print", "Ctrl+P"));
    add(separatorRow("mnuFile"));
    // No shortcut appears twice in these rows, and the pop-up menus further down carry none. Of
    // the plain Ctrl letters just F and X are still free, so check a new shortcut against the
    // whole list.
    add(entryRow("mnuExit", "mnuFile", "E&xit", "Ctrl+Q"));

    add(menu("mnuView", "", "&View"));
    // The nine window kinds of this menu come in the same order as in the NewGraph drop-down at
    // the end, and basicOff sits on the same six, frequency to bit indicator. The two lists are
    // written separately, so a kind added or marked in one has to be added or marked in the other.
    add(entryRow("mnuGraph", "mnuView", "&Time Plot", "Ctrl+T"));
    add(entryRow("mnuDistance", "mnuView", "&Distance Plot", "Ctrl+D"));
    add(basicOff(entryRow("mnuFrequencyPlot", "mnuView", "&Frequency Plot")));
    add(checkRow("mnuEntireOuting", "mnuView", "Entire &Outing", "Ctrl+G"));
    add(separatorRow("mnuView"));
    add(basicOff(entryRow("mnuXYPlots", "mnuView", "&XY Plot", "Ctrl+Y")));
    add(basicOff(entryRow("mnuHistogram", "mnuView", "&Histograms", "Ctrl+H")));
    add(basicOff(entryRow("mnuContourMap", "mnuView", "Contour &Map")));
    add(basicOff(entryRow("mnu3DPlot", "mnuView", "&3D Plot")));
    add(basicOff(entryRow("mnuBitIndicator", "mnuView", "&Bit Indicator")));
    add(entryRow("mnuNumericData", "mnuView", "&Numeric Data"));
    add(separatorRow("mnuView"));
    add(checkRow("mnuShowTrack", "mnuView", "Track &Window"));
    add(checkRow("mnuMeasure", "mnuView", "&Measure Cursor", "Ctrl+M"));
    add(checkRow("mnuEventMarkers", "mnuView", "&Event Markers"));
    add(separatorRow("mnuView"));
    add(entryRow("mnuLogBook", "mnuView", "Log &Book", "Ctrl+E"));
    add(checkRow("mnuMacroToolbar", "mnuView", "M&acro Toolbar"));

    add(menu("mnuEdit", "", "&Edit"));
    add(entryRow("mnuChlData", "mnuEdit", "Channel &Properties"));
    add(entryRow("mnuEditOuting", "mnuEdit", "&Outing Info...", "Ctrl+O"));
    add(separatorRow("mnuEdit"));
    add(entryRow("mnuDefineMath", "mnuEdit", "Define &Math Channels"));
    add(entryRow("mnuDefineConst", "mnuEdit", "Define Co&nstants"));
    add(separatorRow("mnuEdit"));
    add(entryRow("mnuColorPalette", "mnuEdit", "&Color Palette"));
    add(separatorRow("mnuEdit"));
    add(entryRow("mnuCalEdit", "mnuEdit", "C&urrent Calibration"));
    add(menu("mnuECUCalibration", "mnuEdit", "&ECU Calibration"));
    // The index in brackets is simply part of the name text. Toolbar button 22 refers to this
    // entry by exactly that text, so swapping the numbers of the pair would silently give the
    // button the other entry.
    add(entryRow("mnuECUCal(0)", "mnuECUCalibration", "&Standard Channels"));
    add(entryRow("mnuECUCal(1)", "mnuECUCalibration", "E&xtended "));
    add(separatorRow("mnuEdit"));
    add(entryRow("mnuZeroChannels", "mnuEdit", "&Zero Channels", "Ctrl+Z"));

    add(menu("mnuTrack", "", "&Track"));
    add(basicOff(entryRow("mnuCurrentTrack", "mnuTrack", "Set &Current Track")));
    add(basicOff(entryRow("mnuNewMap", "mnuTrack", "Create New &Map")));
    add(basicOff(entryRow("mnuUnloadTrack", "mnuTrack", "&Unload Track Map")));
    add(separatorRow("mnuTrack"));
    add(menu("mnuEditBeacons", "mnuTrack", "Edit &Beacons"));
    add(entryRow("mnuEditBeacon(0)", "mnuEditBeacons", "&Shift ..."));
    add(entryRow("mnuEditBeacon(1)", "mnuEditBeacons", "&Insert/Delete"));
    // Built as a local row so that Hidden can be set before it is added. The entry keeps its name
    // and place in the list, so index 2 of mnuEditBeacon remains taken.
    ActionRow restore = entryRow("mnuEditBeacon(2)", "mnuEditBeacons", "&Restore");
    restore.Hidden = true;
    add(restore);
    add(separatorRow("mnuTrack"));
    add(basicOff(entryRow("mnuQualifyMode", "mnuTrack", "&Qualifying Mode")));
    add(separatorRow("mnuTrack"));
    add(basicOff(entryRow("mnuEditSplits", "mnuTrack", "Enter/Edit &Splits", "Ctrl+I")));
    add(entryRow("mnuTrackData", "mnuTrack", "&Track Data"));
    add(separatorRow("mnuTrack"));
    add(entryRow("mnuEditSetup", "mnuTrack", "Setup sheet"));

    add(menu("mnuData", "", "&Data"));
    add(checkRow("mnuHideFolder", "mnuData", "&Hide File Folder", "F5"));
    add(separatorRow("mnuData"));
    add(entryRow("mnuRemoveScalings", "mnuData", "&Remove Scalings"));
    add(separatorRow("mnuData"));
    add(menu("mnuFolders", "mnuData", "&Folders"));
    add(basicOff(entryRow("mnuAddFolders", "mnuFolders", "Add New &Folder", "Shift+F4")));
    add(separatorRow("mnuFolders"));
    add(basicOff(entryRow("mnuDeleteFolders", "mnuFolders", "&Delete Folder")));
    // Near-identical names are separate rows: mnuAddOutings is in File, mnuAddOut in this submenu
    // and mnuAddOuting in the pop-up menu. Pick the name with care wherever a row is referred to
    // by name, as the toolbar does in kRuns.
    add(menu("mnuOutings", "mnuData", "&Outings"));
    add(entryRow("mnuAddOut", "mnuOutings", "&Add Outing(s)", "Shift+F1"));
    add(entryRow("mnuReplaceOut", "mnuOutings", "&Replace Outing", "Ctrl+F1"));
    add(separatorRow("mnuOutings"));
    add(entryRow("mnuReplaceAllOutings", "mnuOutings", "R&eplace All Outings"));
    add(separatorRow("mnuOutings"));
    add(entryRow("mnuDeleteCurrentOut", "mnuOutings", "&Delete Outing"));
    add(menu("mnuLaps", "mnuData", "&Laps"));
    add(entryRow("mnuNextLap", "mnuLaps", "&Next Lap", "Ctrl+N"));
    add(entryRow("mnuPreviousLap", "mnuLaps", "&Previous Lap", "Ctrl+B"));
    add(separatorRow("mnuLaps"));
    add(entryRow("mnuAddLaps", "mnuLaps", "&Add Lap(s)", "Shift+F3"));
    add(entryRow("mnuReplaceCurrentLap", "mnuLaps", "&Replace Current", "Ctrl+F3"));
    add(separatorRow("mnuLaps"));
    add(entryRow("mnuGroupLaps", "mnuLaps", "&Group Laps", "F3"));
    add(separatorRow("mnuLaps"));
    add(entryRow("mnuDeleteCurrentLap", "mnuLaps", "&Delete  Current Lap"));
    add(menu("mnuChannels", "mnuData", "&Channels"));
    add(entryRow("mnuAddChannels", "mnuChannels", "&Add Channel(s)", "Shift+F2"));
    add(entryRow("mnuReplaceCurrent", "mnuChannels", "&Replace Current", "Ctrl+F2"));
    add(separatorRow("mnuChannels"));
    add(entryRow("mnuAddGlobalCh", "mnuChannels", "Add &Global", "Shift+F8"));
    add(entryRow("mnuReplaceAllCh", "mnuChannels", "R&eplace All Channels", "F2"));
    add(entryRow("mnuReplaceGlobalCh", "mnuChannels", "Replace Glo&bal", "F8"));
    add(separatorRow("mnuChannels"));
    add(entryRow("mnuChannelScalings", "mnuChannels", "&Scalings", "Ctrl+S"));
    add(entryRow("mnuChannelParameters", "mnuChannels", "Graph &Parameters"));
    add(entryRow("mnuTraceColor", "mnuChannels", "Channel &Color", "Ctrl+C"));
    add(separatorRow("mnuChannels"));
    add(entryRow("mnuDeleteCurrent", "mnuChannels", "&Delete", "Shift+Del"));
    add(entryRow("mnuDeleteGlobalCh", "mnuChannels", "Delete Global", "Shift+F9"));
    add(separatorRow("mnuData"));
    add(menu("mnuAutoUpdate", "mnuData", "Auto &Update"));
    add(checkRow("mnuOnNewData", "mnuAutoUpdate", "On &New Data"));
    add(basicOff(checkRow("mnuOnTelemetryData", "mnuAutoUpdate", "On &Telemetry Data")));
    add(separatorRow("mnuData"));
    add(checkRow("mnuTileGraphs", "mnuData", "T&ile Graphs", "Ctrl+V"));
    add(menu("mnuZoomTools", "mnuData", "&Zoom"));
    add(entryRow("mnuUndoLast", "mnuZoomTools", "&Undo Last", "Ctrl+U"));
    add(separatorRow("mnuZoomTools"));
    add(entryRow("mnuScrollGraph(0)", "mnuZoomTools", "Scroll &Left", "Ctrl+L"));
    add(entryRow("mnuScrollGraph(1)", "mnuZoomTools", "Scroll &Right", "Ctrl+R"));
    add(separatorRow("mnuZoomTools"));
    // A second menu captioned Zoom, nested inside mnuZoomTools. Buttons 13, 14 and 15 run entries
    // 0, 1 and 2 of mnuZoomGraph by name; entry 3 has no button.
    add(menu("mnuZoom", "mnuZoomTools", "&Zoom"));
    add(entryRow("mnuZoomGraph(0)", "mnuZoom", "Zoom &In"));
    add(entryRow("mnuZoomGraph(1)", "mnuZoom", "Zoom &Out"));
    add(entryRow("mnuZoomGraph(2)", "mnuZoom", "Zoom &All", "Ctrl+W"));
    add(entryRow("mnuZoomGraph(3)", "mnuZoom", "&Cursor"));
    add(separatorRow("mnuZoomTools"));
    add(entryRow("mnuGoto(0)", "mnuZoomTools", "Go to &Start"));
    add(entryRow("mnuGoto(1)", "mnuZoomTools", "Go to &End"));
    add(separatorRow("mnuZoomTools"));
    add(entryRow("mnuGotoMinMax(0)", "mnuZoomTools", "Move to Minimum", "Ctrl+J"));
    add(entryRow("mnuGotoMinMax(1)", "mnuZoomTools", "Move to Maximum", "Ctrl+K"));
    add(separatorRow("mnuZoomTools"));
    add(entryRow("mnuInsertBeacon", "mnuZoomTools", "&Insert Beacon"));
    // Back to mnuData after the rows of two nested menus. The parent name ties a row to its menu,
    // so the rows of one menu need not stand next to each other, though their relative order still
    // counts.
    add(basicOff(entryRow("mnuSelectDatumLap", "mnuData", "&Select Datum Lap")));

    add(menu("mnuReportS", "", "&Reports"));
    add(entryRow("mnuReportSetup", "mnuReportS", "&Setup"));
    add(entryRow("mnuReport", "mnuReportS", "&Excel Reports", "Ctrl+A"));
    add(separatorRow("mnuReportS"));
    add(entryRow("mnuHideLaps", "mnuReportS", "&Hide Laps"));
    add(separatorRow("mnuReportS"));
    add(entryRow("mnuCloseReports", "mnuReportS", "&Close"));
    ActionRow memory = entryRow("mnuMemoryReport", "mnuReportS", "&Memory Report");
    memory.Hidden = true;
    add(memory);

    add(menu("mnuWindow", "", "&Window"));
    add(entryRow("mnuCascade", "mnuWindow", "&Cascade"));
    add(entryRow("mnuTileHorizontal", "mnuWindow", "Tile &Horizontally", "Shift+F6"));
    add(entryRow("mnuTileVertical", "mnuWindow", "Tile &Vertically", "Shift+F5"));
    add(separatorRow("mnuWindow"));
    add(menu("mnuWindowList", "mnuWindow", "Window &List"));
    add(separatorRow("mnuWindow"));
    add(entryRow("mnuSaveState", "mnuWindow", "&Save Macro", "F7"));
    add(entryRow("mnuRefreshWindows", "mnuWindow", "&Refresh"));

    add(menu("mnuHelp", "", "&Help"));
    add(entryRow("mnuContents", "mnuHelp", "Contents ..", "F1"));
    add(entryRow("mnuIndex", "mnuHelp", "Index .."));
    add(entryRow("mnuSearch", "mnuHelp", "Search .."));
    add(separatorRow("mnuHelp"));
    add(entryRow("mnuEmailSupport", "mnuHelp", "E-mail Support"));
    add(separatorRow("mnuHelp"));
    add(entryRow("mnuAbout", "mnuHelp", "A&bout Data Analysis"));

    // The hidden top-level menus: the channel groups, then the pop-up menus other windows show.
    add(menu("mnuMacros", "", "&Groups", true));
    // Static because the rows keep views of these strings and outlive this call; a plain local
    // array would be destroyed on return. The lambda runs once and fills in mnuChlMacro(0) to
    // mnuChlMacro(47). The array cannot grow, so the strings stay where they are, which a growing
    // vector of strings would not ensure.
    static const std::array<std::string, 48> kGroupNames = [] {
        std::array<std::string, 48> names;
        for (std::size_t i = 0; i < names.size(); ++i) names[i] = "mnuChlMacro(" + std::to_string(i) + ")";
        return names;
    }();
    // Static for the same reason. The captions count from 1 while the names count from 0:
    // mnuChlMacro(0) is M1 and mnuChlMacro(9) is M10.
    static const std::array<std::string, 10> kGroupCaptions = [] {
        std::array<std::string, 10> captions;
        for (std::size_t i = 0; i < captions.size(); ++i) captions[i] = "M" + std::to_string(i + 1);
        return captions;
    }();
    // Makes all 48 group rows, though there are captions for the first ten only. Index 9 gets M10,
    // index 10 and beyond an empty caption; without the bound the caption array would be read past
    // its end.
    for (std::size_t i = 0; i < kGroupNames.size(); ++i) {
        // A view of the static caption itself: a conditional mixing the string with a literal
        // would make a temporary string and leave the row's view dangling.
        const std::string_view caption =
            i < kGroupCaptions.size() ? std::string_view(kGroupCaptions[i]) : std::string_view();
        ActionRow g = entryRow(kGroupNames[i], "mnuMacros", caption);
        // True from index 1 on, so M1 is the one group entry not marked, and it still sits in a
        // menu that is itself hidden.
        g.Hidden = i >= 1;
        add(g);
    }

    // From here on the pop-up menus have just their menu row marked hidden. Their entries are left
    // unmarked, so nothing has to be changed on the entries themselves when a pop-up is shown.
    add(menu("mnuFolder", "", "&Folder", true));
    add(entryRow("mnuEditFolder", "mnuFolder", "&Edit Name"));
    add(separatorRow("mnuFolder"));
    add(basicOff(entryRow("mnuAddFolder", "mnuFolder", "Add New &Folder")));
    add(basicOff(entryRow("mnuDeleteFolder", "mnuFolder", "&Delete")));

    add(menu("mnuDatum", "", "&Datum", true));
    add(basicOff(entryRow("mnuSelectDatum", "mnuDatum", "&Select Datum")));
    add(entryRow("mnuDatumLap", "mnuDatum", "&Datum Lap"));
    add(separatorRow("mnuDatum"));
    add(entryRow("mnuKillDatum", "mnuDatum", "&Kill Datum"));

    add(menu("mnuOuting", "", "&Outing", true));
    // The two global entries and the hide entry of this menu are given no code; the others use 0
    // to 5, each once. A further coded entry would take 6, since reusing a number would make two
    // entries of one menu look the same by code.
    add(coded("mnuAddOuting", "mnuOuting", "&Add Outing(s)", 0));
    add(coded("mnuReplaceOuting", "mnuOuting", "&Replace Outing", 1));
    add(separatorRow("mnuOuting"));
    add(entryRow("mnuAddGlobalOuting", "mnuOuting", "Add &Global"));
    add(entryRow("mnuReplaceGlobalOuting", "mnuOuting", "R&eplace Global"));
    add(separatorRow("mnuOuting"));
    add(coded("mnuOutingColor", "mnuOuting", "Outing &Color", 2));
    add(coded("mnuUndoOutingColor", "mnuOuting", "&Undo ..", 5));
    add(separatorRow("mnuOuting"));
    add(coded("mnuOutingProperties", "mnuOuting", "&Properties", 4));
    add(checkRow("mnuOutingHidden", "mnuOuting", "&Hide Outing"));
    add(separatorRow("mnuOuting"));
    add(coded("mnuDeleteOuting", "mnuOuting", "&Delete", 3));

    add(menu("mnuLap", "", "&Lap", true));
    add(entryRow("mnuAddLap", "mnuLap", "&Add Lap(s)"));
    add(entryRow("mnuReplaceLap", "mnuLap", "&Replace Lap"));
    add(separatorRow("mnuLap"));
    add(entryRow("mnuAddNextLap", "mnuLap", "Add &Next Lap"));
    add(entryRow("mnuAddPreviousLap", "mnuLap", "Add &Previous Lap"));
    add(separatorRow("mnuLap"));
    // The ampersand marks the access key, and the letters in this menu are kept distinct: R and P
    // are taken by Replace Lap and Add Previous Lap, so this entry and the next use E and L.
    add(entryRow("mnuReplaceNextLap", "mnuLap", "R&eplace with Next"));
    add(entryRow("mnuReplacePrevious", "mnuLap", "Rep&lace with Previous"));
    add(separatorRow("mnuLap"));
    add(entryRow("mnuSetLapColor", "mnuLap", "&Set Lap Color"));
    add(entryRow("mnuUndoLapColor", "mnuLap", "&Undo .."));
    add(separatorRow("mnuLap"));
    add(entryRow("mnuDeleteLap", "mnuLap", "&Delete"));

    add(menu("mnuChannel", "", "&Channel", true));
    add(entryRow("mnuAddChannel", "mnuChannel", "&Add Channel(s)"));
    add(entryRow("mnuReplaceChannel", "mnuChannel", "&Replace Channel"));
    add(separatorRow("mnuChannel"));
    add(entryRow("mnuAddGlobal", "mnuChannel", "Add &Global"));
    add(entryRow("mnuReplaceAllChannels", "mnuChannel", "R&eplace All Channels"));
    add(entryRow("mnuReplaceGlobal", "mnuChannel", "Re&place Global"));
    add(separatorRow("mnuChannel"));
    add(entryRow("mnuScalings", "mnuChannel", "&Scalings"));
    add(entryRow("mnuParameters", "mnuChannel", "Graph &Parameters"));
    add(entryRow("mnuChannelColor", "mnuChannel", "Channel &Color"));
    add(separatorRow("mnuChannel"));
    add(entryRow("mnuEvents", "mnuChannel", "&Event Marker"));
    add(entryRow("mnuChannelProperties", "mnuChannel", "Pr&operties"));
    add(separatorRow("mnuChannel"));
    add(entryRow("mnuDeleteChannel", "mnuChannel", "&Delete"));
    add(entryRow("mnuDeleteGlobal", "mnuChannel", "Dele&te Global"));

    add(menu("mnuCurrentAxis", "", "&CurrentAxis", true));
    add(entryRow("mnuAxisChannel(0)", "mnuCurrentAxis", "&Next Channel"));
    add(entryRow("mnuAxisChannel(1)", "mnuCurrentAxis", "&Previous Channel"));
    add(separatorRow("mnuCurrentAxis"));
    add(entryRow("mnuAxisScale", "mnuCurrentAxis", "&Scalings"));
    add(entryRow("mnuAxisParameters", "mnuCurrentAxis", "&Graph Parameters"));
    add(entryRow("mnuAxisColor", "mnuCurrentAxis", "Channel &Color"));
    add(separatorRow("mnuCurrentAxis"));
    add(entryRow("mnuAxisEvents", "mnuCurrentAxis", "&Event Marker"));
    add(separatorRow("mnuCurrentAxis"));
    add(entryRow("mnuAxisDelete", "mnuCurrentAxis", "&Delete"));

    add(menu("mnuTrackMap", "", "&Track", true));
    add(coded("mnuPrintTrack", "mnuTrackMap", "&Print Track", 0));
    add(designOff(coded("mnuCopyTracktoClip", "mnuTrackMap", "Co&py to Clipboard", 1)));
    add(separatorRow("mnuTrackMap"));
    add(coded("mnuCloseTrack", "mnuTrackMap", "&Close", 2));

    add(menu("mnuTrackReport", "", "&TrackReport", true));
    add(coded("mnuTrackSave", "mnuTrackReport", "&Save Setup", 0));
    add(menu("mnuTRRestore", "mnuTrackReport", "&Restore"));
    // The codes run on across the outer menu and this submenu: 0 to 3 for saving, banding, editing
    // bands and closing, 4 and 5 here. Starting again from 0 would repeat numbers of the outer
    // menu.
    add(designOff(coded("mnuTRHiddenLabels", "mnuTRRestore", "Hidden Labels", 4)));
    add(coded("mnuTRLabelPos", "mnuTRRestore", "Label Positions", 5));
    add(separatorRow("mnuTrackReport"));
    // This entry needs both a code and a check state. The checkRow calls in this list pass no
    // code, so the row starts from coded and gets Checkable by hand.
    ActionRow bands = coded("mnuTrackBands", "mnuTrackReport", "&Banding", 1);
    bands.Checkable = true;
    add(bands);
    add(coded("mnuTrackEditBands", "mnuTrackReport", "&Edit Bands", 2));
    add(separatorRow("mnuTrackReport"));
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
    // Position i belongs to button i + 1, and the empty texts stand at the separators 1, 6, 12, 17
    // and 23. The compiler rejects a 28th text but accepts too few: dropping one tip would move
    // every later tip to the button before it and leave button 27 with an empty one. The same
    // holds for kRuns.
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
    // Joins the three arrays by position, so they have to stay in step. Position 12 gives button
    // 13: name Toolbar1(13), tip Zoom In, command mnuZoomGraph(0).
    for (std::size_t i = 0; i < kButtonNames.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        // Separators take up numbers just as buttons do. Taking one out would renumber the buttons
        // after it, and the numbers tested below and the parent name Toolbar1(9) of the drop-down
        // would then point at other buttons.
        const bool separator = number == 1 || number == 6 || number == 12 || number == 17 || number == 23;
        ActionRow b{separator ? K::Separator : K::Button, kButtonNames[i], "Toolbar1", kTips[i]};
        // The mark is set here by number and not derived from the entry the button runs. Button 2
        // matches the basicOff on mnuAddNewFolder; button 10 runs no entry, so this is where its
        // mark is decided.
        b.BasicOff = number == 2 || number == 10;
        b.Checkable = number == 20;
        // An empty text means that no menu entry stands behind the button, as for the five
        // separators and buttons 3 and 10. Any other text has to equal the name of a row above
        // letter for letter.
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
        // The parent is the name of button 9, so these entries belong to that button and not to a
        // menu.
        ActionRow d{K::DropDownEntry, kDropNames[i], "Toolbar1(9)", kDropCaptions[i]};
        // Positions 2 to 7 are NewGraph(3), Frequency, to NewGraph(8), Bit Indicator. Time Plot,
        // Distance and Numeric Data stay unmarked, as in the View menu.
        d.BasicOff = i >= 2 && i <= 7;
        add(d);
    }
    return r;
}

}  // namespace

// The list is built on the first call and kept until the program ends, so the span stays valid
// after the return. C++ initialises a local static once even when several threads make the first
// call together, and the rows are const from then on.
std::span<const ActionRow> mainWindowRows() {
    static const std::vector<ActionRow> rows = buildRows();
    return rows;
}

}  // namespace analysis::mainwindow
