#pragma once
// What the data exports write: the current outing of a folder, its current lap, the channels
// shown in that lap and each channel's range of samples over the folder's time zoom. Every
// check is made before a byte is written, so an export either writes its whole file or
// reports why it could not.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/core/outing_records.h"
#include "platform/core/result.h"
#include "analysis/core/outing_open.h"

namespace analysis::exports {

inline constexpr std::string_view kExportTitle = "Export";
using core::kNoOutingLoadedText;

/// The outing in `slot` of the folder; Refused with kNoOutingLoadedText when it is not loaded.
platform::Result<const core::OutingRecord*> ExportOuting(const core::FolderRecord& folder, std::int16_t slot);

/// Channel indices 0 .. channel count - 1 whose lap channel record in `lap` is shown, ascending.
std::vector<std::int16_t> SelectedChannels(const core::OutingRecord& outing, std::int16_t lap);

/// The sample index nearest to `ms` at `rate` samples per ms: the product in double precision,
/// halves to even.
std::int64_t NearestSampleIndex(float rate, std::int32_t ms);

/// The samples of a channel in a lap from `first` to `last` (an empty range when last < first);
/// OutOfRange, naming the channel, when the lap channel record does not hold them all.
platform::Result<std::span<const float>> ExportSamples(const core::OutingRecord& outing, std::int16_t lap,
                                                       std::int16_t channel, std::int64_t first,
                                                       std::int64_t last);

/// A fixed text field's bytes as the record holds them, trailing blanks and NULs removed.
std::string TrimmedField(std::span<const char> field);

}  // namespace analysis::exports
