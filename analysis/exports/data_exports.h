#pragma once
// The ASCII and binary data exports: what the current folder shows of the current lap of its
// current outing, over the folder's time zoom, written as a comma-separated text file or as a
// binary file of channel blocks. Each writes the whole file or leaves the target untouched and
// says why: Refused with kNoOutingLoadedText (shown under kExportTitle), or the error of the
// sample range or the write that failed.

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

/// Offset of the first channel block of a binary export file, and the size of a block's header.
inline constexpr std::uint64_t kBinaryHeaderSize = 1023;
inline constexpr std::uint64_t kBinaryBlockHeaderSize = 256;

}  // namespace analysis::exports
