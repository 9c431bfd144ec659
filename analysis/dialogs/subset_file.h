#pragma once
// Subset data files: a copy of an outing's logger data file that keeps only the logged channels
// of chosen channel groups. The header is the source's with the logging table rebuilt (entry k
// the k-th chosen channel's), the engine log book optionally cleared, and a wrapped recording
// unwrapped; the chosen channels' sample blocks follow byte for byte in channel order.
//
// The file is written under a temporary name beside its destination and renamed into place
// only when complete: a failure leaves no partial file, and the outing's own file is never its
// destination.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/core/outing_records.h"
#include "analysis/mainwindow/channel_groups.h"
#include "platform/core/result.h"

namespace analysis::dialogs {

inline constexpr const char* kExportSubsetTitle = "Export Subset";
inline constexpr const char* kCreateSubsetTitle = "Create Subset";
inline constexpr const char* kNoGroupSelectedText = "At least one group must be selected";
inline constexpr const char* kDiskFullText = "Insufficient disk space";
inline constexpr const char* kDriveNotReadyText = "Disk or drive not ready";
inline constexpr const char* kSubsetOverSourceText =
    "The subset file would replace the outing's own data file";
inline constexpr const char* kSubsetSourceNotOutingText = "The file is not the outing's data file";

/// The logged channels (indexes, ascending) whose short names, right-trimmed, equal a name of
/// one of the selected groups (letter case counts); ids of 128 and more only with `keepEcu`.
std::vector<std::int16_t> chooseSubsetChannels(const core::OutingRecord& outing,
                                               const mainwindow::ChannelGroupTable& groups,
                                               const std::vector<int>& selectedGroups, bool keepEcu);

/// The path of the subset file: the destination folder and the file name of the outing's file.
std::string subsetPath(const core::OutingRecord& outing, const std::string& folder);

/// CreateSubset: writes the subset of the chosen channels into `folder`, replacing a file of
/// that name. Refused when that file is the outing's own data file, and when the file at the
/// outing's path is not the outing's own. Errors carry the text to show under
/// kCreateSubsetTitle.
platform::Status CreateSubset(const core::OutingRecord& outing, const std::vector<std::int16_t>& channels,
                              bool keepLogbook, const std::string& folder);

}  // namespace analysis::dialogs
