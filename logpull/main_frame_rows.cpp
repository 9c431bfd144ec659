/*
 * Defines the main window's menus as a flat list of rows that is built once and then shared.
 * Structure comes from names and order alone: a menu row has an empty parent, and the rows below
 * it repeat that menu's name as theirs. Callers get a read-only view of the list and do not own
 * the rows.
 */
#include "logpull/main_frame_rows.h"

#include <vector>

namespace logpull {
namespace {

using platform::ActionRow;
using platform::checkRow;
using platform::designOff;
using platform::entryRow;
using platform::menuRow;
using platform::separatorRow;

// A menu or entry starts with its own id, followed by the id of its menu: "save" belongs to
// "file". An & marks the next letter as the access key, so "E&xit" answers to x. The shortcuts are
// all different, and a new row needs one that is still free, since Qt treats a key shared by two
// enabled actions of a window as ambiguous.
std::vector<ActionRow> buildRows() {
    return {
        menuRow("file", "", "&File"),
        entryRow("open", "file", "&Open"),
        entryRow("close", "file", "&Close"),
        entryRow("save", "file", "&Save", "Ctrl+S"),
        entryRow("saveAs", "file", "Save &As ..."),
        separatorRow("file"),
        entryRow("lcuConfiguration", "file", "&LCU Configuration", "Ctrl+L"),
        designOff(entryRow("initializeLcu", "file", "&Initialize LCU", "Ctrl+I")),
        separatorRow("file"),
        entryRow("password", "file", "&Password", "Ctrl+P"),
        entryRow("resetLogbook", "file", "&Reset Logbook", "Ctrl+B"),
        separatorRow("file"),
        entryRow("exit", "file", "E&xit", "Ctrl+X"),

        menuRow("logger", "", "&Logger"),
        entryRow("download", "logger", "&Download", "Ctrl+D"),
        entryRow("stopDownload", "logger", "&Stop Download"),
        checkRow("autoDownload", "logger", "&Auto Download", "Ctrl+A"),
        separatorRow("logger"),
        entryRow("sendConfig", "logger", "Send &Config", "Ctrl+C"),
        entryRow("extractSetup", "logger", "&Extract Setup"),
        separatorRow("logger"),
        entryRow("sessionData", "logger", "S&ession Data", "Ctrl+E"),
        checkRow("preserveQmt", "logger", "&Preserve QMT data"),

        menuRow("syscon", "", "&Syscon"),
        entryRow("loadHexFile", "syscon", "Load &Hex File", "Ctrl+H"),
        separatorRow("syscon"),
        designOff(entryRow("readHexFile", "syscon", "&Read Hex File")),
        designOff(entryRow("readWriteData", "syscon", "Read/Write Data")),
        separatorRow("syscon"),
        entryRow("refreshCalibration", "syscon", "Refresh &Calibration", "Ctrl+R"),
        checkRow("protectData", "syscon", "&Protect Data"),
        separatorRow("syscon"),
        checkRow("startLogger", "syscon", "&Start Logger", "Ctrl+M"),

        // The list of open windows follows the last separator.
        menuRow("window", "", "&Window"),
        entryRow("newWindow", "window", "&New Window", "Ctrl+N"),
        separatorRow("window"),
        entryRow("cascade", "window", "&Cascade"),
        entryRow("tile", "window", "&Tile"),
        entryRow("arrangeIcons", "window", "&Arrange Icons"),
        separatorRow("window"),

        menuRow("help", "", "&Help"),
        entryRow("about", "help", "About"),
    };
}

}  // namespace

std::span<const ActionRow> mainFrameRows() {
    // The span owns nothing, so the vector has to outlive the call. As a static it is filled on
    // the first call and keeps its place until the program ends.
    static const std::vector<ActionRow> rows = buildRows();
    return rows;
}

}  // namespace logpull
