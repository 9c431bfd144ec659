/*
 * Holds the window layouts in one table and moves them between the settings store and the screen.
 * Constant tables describe each kind and fix the orders of reading. A folder switch ties the parts
 * together: it saves and closes the shown folder's windows, reads the next folder's layouts into
 * the same table, then has the track and the outing tree loaded. As the table holds one folder at
 * a time, a folder's layouts must be saved before another's are read over them. The Active flags
 * in the table decide what a redraw draws.
 */
#include "analysis/mainwindow/folder_windows.h"

#include "analysis/mainwindow/settings_values.h"

namespace analysis::mainwindow {
namespace {

// A print code that no printout claims: the numeric display prints nothing.
constexpr std::int16_t kNumericPrintCode = 18;

// windowKindInfo takes a row by the enum's value, so the rows must stand in the order of
// WindowKind. Contour and Numeric share type code 5 and only their print codes tell them apart: 5
// finds Contour, 18 finds Numeric.
constexpr std::array<WindowKindInfo, kWindowKinds> kKinds{{
    {WindowKind::Graph, "frmGraph", LayoutKind::Graph, 0, 0, "Time Graph"},
    {WindowKind::Distance, "frmDistance", LayoutKind::Distance, 1, 1, "Distance Graph"},
    {WindowKind::XYPlot, "frmXYPlot", LayoutKind::XYPlot, 2, 2, "XY Plot"},
    {WindowKind::Histo, "frmHisto", LayoutKind::Histo, 3, 3, "Histogram"},
    {WindowKind::Frequency, "frmFrequency", LayoutKind::Frequency, 4, 4, "Frequency Plot"},
    {WindowKind::Contour, "frmContour", LayoutKind::Contour, 5, 5, "Contour Map"},
    {WindowKind::TrackReport, "frmTrackReport", LayoutKind::TrackReport, 12, 12, "Track Report"},
    {WindowKind::Logbook, "frmLogbook", LayoutKind::Logbook, 15, 15, "Log Book"},
    {WindowKind::Plot3D, "frmPlot3D", LayoutKind::Plot3D, 16, 16, "3D Plot"},
    {WindowKind::TrackMap, "frmViewTrack", LayoutKind::TrackMap, 7, 7, "Track Map"},
    {WindowKind::Indicator, "frmBitIndicator", LayoutKind::Indicator, 17, 17, "Bit Indicator"},
    {WindowKind::Numeric, "frmDataDisplay", LayoutKind::Numeric, 5, kNumericPrintCode, "Numeric Data"},
}};

constexpr std::array<LayoutKind, 5> kFixedLayouts{LayoutKind::Channels, LayoutKind::Properties,
                                                  LayoutKind::Selection, LayoutKind::ChannelData,
                                                  LayoutKind::Macros};

// The folder switch reads the kinds in this order.
constexpr std::array<WindowKind, kWindowKinds> kLoadOrder{
    WindowKind::Graph,   WindowKind::Distance, WindowKind::Frequency,   WindowKind::Histo,
    WindowKind::XYPlot,  WindowKind::Contour,  WindowKind::TrackReport, WindowKind::Plot3D,
    WindowKind::Logbook, WindowKind::TrackMap, WindowKind::Indicator,   WindowKind::Numeric};

std::string folderLayoutSection(WindowKind kind, int folder) {
    return folderSection(layoutName(windowKindInfo(kind).Layout), folder);
}

}  // namespace

std::string_view macroSubsection(WindowKind kind) {
    // The log book's subsection is spelt "LogBook"; sections compare without regard to case.
    return kind == WindowKind::Logbook ? "LogBook" : layoutName(windowKindInfo(kind).Layout);
}

const WindowKindInfo& windowKindInfo(WindowKind kind) { return kKinds[static_cast<std::size_t>(kind)]; }

std::optional<WindowKind> windowKindOfClass(std::string_view className) {
    for (const auto& k : kKinds) {
        if (k.ClassName == className) return k.Kind;
    }
    return std::nullopt;
}

std::optional<WindowKind> windowKindOfPrintCode(std::int16_t printCode) {
    for (const auto& k : kKinds) {
        if (k.PrintCode == printCode) return k.Kind;
    }
    return std::nullopt;
}

// Runs as the initializer of m_layouts, so a layout has its name's defaults before anything is
// read from the store.
WindowLayoutTable FolderWindowRegistry::initialLayouts() {
    WindowLayoutTable t{};
    for (std::size_t i = 0; i < kLayoutCount; ++i)
        t[i] = defaultLayout(layoutName(static_cast<LayoutKind>(i)));
    return t;
}

void FolderWindowRegistry::loadFixedLayouts(const platform::SettingsStore& store) {
    for (LayoutKind k : kFixedLayouts) LoadWindowLayout(store, layoutName(k), layout(k));
}

platform::Status FolderWindowRegistry::saveFixedLayouts(platform::SettingsStore& store) const {
    for (LayoutKind k : kFixedLayouts) {
        // The first failed write ends the loop and its status is returned; the layouts after it
        // are not written.
        if (auto st = SaveWindowLayout(store, layoutName(k), layout(k)); !st) return st;
    }
    return {};
}

void FolderWindowRegistry::loadFolderLayouts(const platform::SettingsStore& store, int folder) {
    for (WindowKind k : kLoadOrder) LoadWindowLayout(store, folderLayoutSection(k, folder), layout(k));
}

platform::Status FolderWindowRegistry::saveFolderLayouts(platform::SettingsStore& store, int folder) const {
    for (WindowKind k : kStoreOrder) {
        if (auto st = SaveWindowLayout(store, folderLayoutSection(k, folder), layout(k)); !st) return st;
    }
    return {};
}

void FolderWindowRegistry::CloseFolderWindows(int folder, WindowHost& host) {
    if (folder < 0 || folder >= core::kFolderCount) return;
    for (WindowKind k : kCloseOrder) host.closeWindow(folder, k);
}

void FolderWindowRegistry::selectFolder(core::AnalysisSession& session, platform::SettingsStore& store,
                                        WindowHost& host, int folder, const FolderSwitchSteps& steps) {
    if (folder < 0 || folder >= core::kFolderCount) return;
    if (FolderWindowsShown) {
        const int old = session.CurrentFolder;
        // A window left where it was keeps its rows as stored: another program's change stands.
        const auto saved = [&] {
            platform::SettingsStore::ChangesOnly changesOnly(store);
            return saveFolderLayouts(store, old);
        }();
        // A failed save abandons the switch before anything has changed: the old folder stays
        // current and its windows stay open.
        if (!saved) return;
        // Closing comes after the save because each closing window clears its Active flag in the
        // table that was just saved.
        CloseFolderWindows(old, host);
    }
    session.CurrentFolder = static_cast<std::int16_t>(folder);
    loadFolderLayouts(store, folder);
    // Cleared first because LoadTrackFile sets it itself and is not called for an empty name: a
    // folder without a track file must not go on with the previous folder's track.
    session.Track.Loaded = core::kFalse;
    const auto& track = session.currentFolder().TrackFile;
    if (!track.empty() && steps.LoadTrackFile) steps.LoadTrackFile(folder);
    FolderWindowsShown = true;
    // Must be set before LoadTreeData, whose rebuild ends in a redraw. In a switch from folder 0
    // to 2, isShown(2) would still be false with the old value and nothing would be drawn.
    m_shownFolder = folder;
    if (steps.LoadTreeData) steps.LoadTreeData();
}

void FolderWindowRegistry::SetOpenWindows(const platform::SettingsStore& store, std::string_view prefix) {
    // With the prefix "M", Graph is read from "M\Graph". TrackMap and Numeric are not among the
    // macro kinds, so their layouts stay as they are. This changes only the table; drawing is left
    // to a later redraw.
    for (WindowKind k : kMacroKinds)
        LoadWindowLayout(store, std::string(prefix) + "\\" + std::string(macroSubsection(k)), layout(k));
}

void FolderWindowRegistry::redrawOpenWindows(int folder, WindowHost& host) {
    if (!isShown(folder)) return;
    for (WindowKind k : kRedrawOrder) {
        if (isOpen(k)) host.drawWindow(folder, k);
    }
}

}  // namespace analysis::mainwindow
