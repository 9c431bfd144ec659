#pragma once
// The reference lap file (".RFL"): 64 points of distance against time through the current lap
// of an outing, from its distance channel.

#include <cstdint>
#include <string>

#include "analysis/core/outing_records.h"
#include "platform/core/result.h"

namespace analysis::exports {

inline constexpr std::string_view kReferenceLapTitle = "Reference Lap";
inline constexpr std::string_view kReferenceLapFilter = "Reference Lap (*.RFL)|*.RFL";
inline constexpr int kReferenceLapPoints = 64;

/// The text of the reference lap file of the current lap of outing slot `slot`: the heading
/// line and 64 lines "distance, time", each ended by CR LF. Point i lies at sample i x step,
/// the step being the lap's n samples over 64 rounded to the nearest whole number (halves to
/// even); on a lap of fewer than 96 samples at sample i x n / 64 rounded down. Fails, and the command ends
/// without a file, when the slot holds no outing, the outing has no distance channel, the lap is the last lap
/// record or its samples run short. Not const: the distance channel's samples of the lap are made ready
/// first.
platform::Result<std::string> ReferenceLapText(core::FolderRecord& folder, std::int16_t slot);

/// Writes a reference lap file's text to `path`, whole or not at all.
platform::Status WriteReferenceLapFile(const std::string& text, const std::string& path);

/// Writes the reference lap file of outing slot `slot` to `path`, whole or not at all.
platform::Status ExportReferenceLap(core::FolderRecord& folder, std::int16_t slot, const std::string& path);

}  // namespace analysis::exports
