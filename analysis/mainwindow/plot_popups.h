#pragma once
// The rules behind the plot windows' pop-up menus (XY plot, 3D plot, histogram, bit indicator):
// the limits of the histogram's bins and Y scale, the two XY fits that exclude each other, and
// the channel names the menus store.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "analysis/core/options.h"
#include "analysis/core/outing_records.h"
#include "analysis/mainwindow/action_table.h"

namespace analysis::mainwindow {

/// The four menus and their entries, in menu order: "mnuXYPLot", "mnu3DPlot", "mnuHisto" and
/// "mnuIndicators", hidden top-level menus of the never shown holder window.
std::span<const ActionRow> plotPopupRows();

inline constexpr float kMinHistoBins = 4.0f;
inline constexpr float kMaxHistoBins = 32.0f;
inline constexpr float kMinHistoScale = 10.0f;
inline constexpr float kMaxHistoScale = 100.0f;

/// The bins stored for a typed value: none when it equals the folder's bins (nothing to
/// redraw); else the value kept within 4 to 32, rounded to the nearest whole number with
/// halves to the even neighbour.
std::optional<std::int16_t> histoBinsFor(std::int16_t bins, float typed);
/// The Y scale stored for a typed value: kept within 10 to 100.
float histoScaleFor(float typed);

/// "y = ax + b" chosen: off when on; else on, and the curve fit off.
void toggleLineFit(core::FolderOptions& options);
/// "y = ax2 + bx + c" chosen: off when on; else on, and the line fit off.
void toggleCurveFit(core::FolderOptions& options);

/// A channel as a 16-character channel setting: its record's 16-character name.
std::string channelSetting(const core::ChannelRecord& channel);

}  // namespace analysis::mainwindow
