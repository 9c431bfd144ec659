#pragma once
// The logger memory report: how a byte-rate-proportional partition divides the logger's memory
// among the entries of an outing's logging table, as page, in-page address, start, size and
// memory chip of each entry's region, listed in columns under the report's headings.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/core/analysis_session.h"
#include "analysis/core/outing_records.h"
#include "platform/ui/draw_surface.h"
#include "shared/car_config.h"

namespace analysis::mainwindow {

/// The columns' headings, and the left edge (twips) of each heading and its column.
inline constexpr int kMemoryColumns = 8;
inline constexpr std::array<const char*, kMemoryColumns> kMemoryHeadings{
    "ID :", "Channel :", "Rate :", "Address :", "Ext :", "Start :", "Size :", "IC :"};
inline constexpr std::array<int, kMemoryColumns> kMemoryColumnLefts{120,  840,  3000, 3600,
                                                                    4440, 5160, 6120, 7080};

/// One entry's row as printed: the column texts in order. A row may stop short of the eight
/// columns when the outing holds no channel record for the entry.
using MemoryReportRow = std::vector<std::string>;

/// The rows of the partition of `header`'s logger memory among its logging table entries,
/// named after the channel records of `outing`. No rows when the table cannot be partitioned
/// (more than 128 entries, or a total byte rate of 0).
std::vector<MemoryReportRow> PartitionRows(const shared::CarConfig& header, const core::OutingRecord& outing);

/// The rows of the current outing of the current folder, from the header of that outing's own
/// data file, read off the caller's thread within the bound of a file call on a share; none when
/// the slot holds no outing or its file's header cannot be read. Nothing when the share holding
/// the file did not answer in time.
std::optional<std::vector<MemoryReportRow>> CurrentOutingMemoryRows(const core::AnalysisSession& session);

/// Clears the surface and prints the rows under the headings, from 500 twips down in steps of
/// 200; a row that would come lower than the surface's height less 750 twips starts a further
/// block of columns to the right.
void DrawMemoryReport(platform::ui::DrawSurface& surface, const std::vector<MemoryReportRow>& rows);

}  // namespace analysis::mainwindow
