#pragma once
// Where each kind of window was: the table of 17 window layout records, and their reading
// and writing. Twelve kinds are folder windows whose sections carry the folder index
// ("Graph\F3"); the other five use the bare kind name.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/settings_store.h"

namespace analysis::mainwindow {

/// The remembered placement of one window, in twips.
struct WindowLayout {
    std::int16_t Active = 0;  // the window is open
    std::int32_t Top = 0;
    std::int32_t Left = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int16_t State = 0;  // 0 normal, 1 minimised, 2 maximised
    float vDivider = 0.85f;
    float hDivider = 0.85f;
    bool operator==(const WindowLayout&) const = default;
};

/// The 17 layout records, in the order of the program's table.
enum class LayoutKind {
    Channels,
    ChannelData,
    Properties,
    Selection,
    Graph,
    Distance,
    Frequency,
    XYPlot,
    Histo,
    Contour,
    TrackReport,
    Logbook,
    Plot3D,
    TrackMap,
    Indicator,
    Macros,
    Numeric,
};
inline constexpr std::size_t kLayoutCount = 17;

/// The kind's section name ("Graph", "TrackMap", ...).
std::string_view layoutName(LayoutKind kind);

/// The layout a section gives when it holds nothing: by exactly "Channels", then a name
/// containing "TrackMap", then "Indicator" (case-sensitive), then the general one.
WindowLayout defaultLayout(std::string_view section);

/// Reads the eight values of a section of the analysis branch, each with its default.
void LoadWindowLayout(const platform::SettingsStore& store, std::string_view section, WindowLayout& layout);
/// Writes the eight values in the order Active, Top, Left, Height, Width, State, vDivider,
/// hDivider.
platform::Status SaveWindowLayout(platform::SettingsStore& store, std::string_view section,
                                  const WindowLayout& layout);
/// As SaveWindowLayout, with Active always "True" (a macro remembers the open windows).
platform::Status SaveActiveWindowLayout(platform::SettingsStore& store, std::string_view section,
                                        const WindowLayout& layout);

using WindowLayoutTable = std::array<WindowLayout, kLayoutCount>;

}  // namespace analysis::mainwindow
