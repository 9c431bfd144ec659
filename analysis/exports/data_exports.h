#pragma once
// The ASCII, binary and MATLAB data exports: what the current folder shows of the current lap
// of its current outing, over the folder's zoom, written as a comma-separated text file, a
// binary file of channel blocks or a MATLAB level-4 file. Each writes the whole file or leaves
// the target untouched and says why: Refused with kNoOutingLoadedText (shown under kExportTitle), or the
// error of the sample range or the write that failed.

#include <cstdint>
#include <string>

#include "analysis/core/outing_records.h"
#include "platform/core/result.h"

namespace analysis::exports {

/// Writes the ASCII export file (".ASC") of outing slot `slot` of the folder.
platform::Status ExportAsciiData(const core::FolderRecord& folder, std::int16_t slot,
                                 const std::string& path);

/// Writes the binary export file (".BIN") of outing slot `slot` of the folder.
platform::Status ExportBinaryData(const core::FolderRecord& folder, std::int16_t slot,
                                  const std::string& path);

/// The window type code of the distance graph: the MATLAB export then takes its window from
/// the folder's distance zoom.
inline constexpr std::int16_t kDistanceGraphType = 1;

/// Writes the MATLAB export file (".MAT", level 4) of outing slot `slot` of the folder. The
/// window is the time zoom, or the times at the ends of the distance zoom when the window last
/// under the mouse (`activeWindowType`) is the distance graph; a channel's rows run from the
/// window's start to its end times its rate, each rounded down. Not const: finding the times
/// at the distances may load the distance channel's samples.
platform::Status ExportMatlabData(core::FolderRecord& folder, std::int16_t slot,
                                  std::int16_t activeWindowType, const std::string& path);

/// Offset of the first channel block of a binary export file, and the size of a block's header.
inline constexpr std::uint64_t kBinaryHeaderSize = 1023;
inline constexpr std::uint64_t kBinaryBlockHeaderSize = 256;

}  // namespace analysis::exports
