#pragma once
// The folder window registry: each folder holds at most one window of each of twelve kinds,
// and only the current folder's windows are on screen. The registry keeps the window layout
// table, says which kinds are open, switches folders (store the old folder's layouts, close
// its windows, read the new folder's layouts, redraw) and redraws a folder's windows.
//
// It knows no widget: a WindowHost (the main window's Qt adapter, or a test double) creates,
// draws and closes the actual windows. A window clears its kind's Active flag when it closes
// (closeWindow) and sets it when it opens.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "analysis/core/outing_open.h"
#include "analysis/mainwindow/window_layout.h"
#include "platform/core/settings_store.h"

namespace analysis::mainwindow {

/// The twelve kinds of folder window, in the order of the folder record's references.
enum class WindowKind {
    Graph,
    Distance,
    XYPlot,
    Histo,
    Frequency,
    Contour,
    TrackReport,
    Logbook,
    Plot3D,
    TrackMap,
    Indicator,
    Numeric,
};
inline constexpr std::size_t kWindowKinds = 12;

/// What is fixed for each kind of folder window.
struct WindowKindInfo {
    WindowKind Kind;
    std::string_view ClassName;  // frmGraph, ...
    LayoutKind Layout;
    std::int16_t TypeCode;  // window type code: ActiveWindowType and the macros
    /// The code printing dispatches on: the type code, but the numeric display's own, since it
    /// shares type code 5 with the contour map and has no printout of its own.
    std::int16_t PrintCode;
    std::string_view ListName;  // names a window without a caption in the Window List
};
const WindowKindInfo& windowKindInfo(WindowKind kind);
/// The kind whose windows print by this code.
std::optional<WindowKind> windowKindOfPrintCode(std::int16_t printCode);
/// The kind whose window class has this name.
std::optional<WindowKind> windowKindOfClass(std::string_view className);

/// Closing order of a folder's windows.
inline constexpr std::array<WindowKind, kWindowKinds> kCloseOrder{
    WindowKind::Graph,  WindowKind::Distance, WindowKind::Frequency,   WindowKind::Histo,
    WindowKind::XYPlot, WindowKind::Contour,  WindowKind::TrackReport, WindowKind::Logbook,
    WindowKind::Plot3D, WindowKind::TrackMap, WindowKind::Indicator,   WindowKind::Numeric};
/// Order in which a folder's layouts are stored (folder switch and close).
inline constexpr std::array<WindowKind, kWindowKinds> kStoreOrder{
    WindowKind::Graph,   WindowKind::Distance, WindowKind::Frequency,   WindowKind::XYPlot,
    WindowKind::Histo,   WindowKind::Contour,  WindowKind::TrackReport, WindowKind::Plot3D,
    WindowKind::Logbook, WindowKind::TrackMap, WindowKind::Indicator,   WindowKind::Numeric};
/// Order of the redraw; the engine log book never comes back through it.
inline constexpr std::array<WindowKind, 11> kRedrawOrder{
    WindowKind::Graph,    WindowKind::Distance,  WindowKind::Frequency,   WindowKind::Histo,
    WindowKind::XYPlot,   WindowKind::Contour,   WindowKind::TrackReport, WindowKind::Plot3D,
    WindowKind::TrackMap, WindowKind::Indicator, WindowKind::Numeric};

/// The kinds whose axis labels follow a change of the axis channel, in the order they are drawn.
inline constexpr std::array<WindowKind, 6> kAxisLabelOrder{WindowKind::Graph,     WindowKind::Distance,
                                                           WindowKind::XYPlot,    WindowKind::Histo,
                                                           WindowKind::Frequency, WindowKind::Contour};

/// The kinds a window macro records, in the order of its subsections.
inline constexpr std::array<WindowKind, 10> kMacroKinds{
    WindowKind::Graph,     WindowKind::Distance, WindowKind::XYPlot,      WindowKind::Histo,
    WindowKind::Frequency, WindowKind::Contour,  WindowKind::TrackReport, WindowKind::Logbook,
    WindowKind::Plot3D,    WindowKind::Indicator};
/// A macro's subsection of a kind ("Graph", ..., "LogBook", ...).
std::string_view macroSubsection(WindowKind kind);

/// The folder's windows as the registry drives them.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    /// Closes the folder's window of a kind when it is open; the window clears its Active.
    virtual void closeWindow(int folder, WindowKind kind) = 0;
    /// Draws the folder's window of a kind, creating and showing it when needed.
    virtual void drawWindow(int folder, WindowKind kind) = 0;
};

/// What a folder switch asks of the rest of the program.
struct FolderSwitchSteps {
    /// Loads the folder's track file (not called for an empty name); sets TrackLoaded itself.
    std::function<void(int folder)> LoadTrackFile;
    /// Rebuilds the outing tree of the now current folder, which ends with the redraw of its
    /// windows when the folder holds a loaded outing.
    std::function<void()> LoadTreeData;
};

class FolderWindowRegistry {
public:
    WindowLayout& layout(LayoutKind kind) { return m_layouts[static_cast<std::size_t>(kind)]; }
    const WindowLayout& layout(LayoutKind kind) const { return m_layouts[static_cast<std::size_t>(kind)]; }
    WindowLayout& layout(WindowKind kind) { return layout(windowKindInfo(kind).Layout); }
    const WindowLayout& layout(WindowKind kind) const { return layout(windowKindInfo(kind).Layout); }
    /// Whether the current folder's window of this kind is open.
    bool isOpen(WindowKind kind) const { return layout(kind).Active != 0; }

    /// The windows on screen belong to the current folder and are stored before a switch.
    bool FolderWindowsShown = false;
    /// Whether a folder's windows may be drawn: it is the folder on screen (the one the last
    /// switch selected), or no folder is on screen yet. A command that works through other
    /// folders (the new-data pick-up, the global outing commands) changes their data only.
    bool isShown(int folder) const { return !FolderWindowsShown || folder == m_shownFolder; }

    /// Reads and writes the five layouts without a folder (Channels, Properties, Selection,
    /// ChannelData, Macros).
    void loadFixedLayouts(const platform::SettingsStore& store);
    platform::Status saveFixedLayouts(platform::SettingsStore& store) const;
    /// Reads or writes the twelve folder layouts of one folder.
    void loadFolderLayouts(const platform::SettingsStore& store, int folder);
    platform::Status saveFolderLayouts(platform::SettingsStore& store, int folder) const;

    /// Closes the folder's twelve windows.
    void CloseFolderWindows(int folder, WindowHost& host);

    /// Makes `folder` current: stores and closes the shown folder's windows, reads the new
    /// folder's layouts, loads its track and rebuilds its tree.
    void selectFolder(core::AnalysisSession& session, platform::SettingsStore& store, WindowHost& host,
                      int folder, const FolderSwitchSteps& steps);

    /// Reads ten layouts from sections under a prefix (a macro's): Graph, Distance, XYPlot,
    /// Histo, Frequency, Contour, TrackReport, LogBook, Plot3D, Indicator.
    void SetOpenWindows(const platform::SettingsStore& store, std::string_view prefix);

    /// Draws every kind of the folder's windows whose layout is active, in the redraw order
    /// (never the engine log book); RedrawFolderWindows of the plot services calls it. Nothing
    /// for a folder that is not on screen: the layouts are the shown folder's.
    void redrawOpenWindows(int folder, WindowHost& host);

private:
    int m_shownFolder = -1;
    WindowLayoutTable m_layouts = initialLayouts();
    static WindowLayoutTable initialLayouts();
};

}  // namespace analysis::mainwindow
