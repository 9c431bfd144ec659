#pragma once
// Reading and rewriting the data file header (the first 16,384 bytes, a car configuration
// record) of an existing logger data file in place, for the dialogs that change values stored
// in it. The sample blocks behind the header are never touched.

#include <string>

#include "analysis/core/outing_records.h"
#include "platform/core/result.h"
#include "shared/car_config.h"

namespace analysis::dialogs {

/// The header of a data file; fails for a missing file or one shorter than a header.
platform::Result<shared::CarConfig> readDataFileHeader(const std::string& path);

/// The header of an outing's data file, refused when the file no longer carries the magic the
/// outing was opened with (another file put in its place), so nothing of it is rewritten.
platform::Result<shared::CarConfig> readOutingHeader(const core::OutingRecord& outing);

/// Writes the header over the start of an existing data file (a missing file is not created),
/// then reads it back: a header that did not reach the file as written is a failure, and the
/// header the file held is put back. A file whose header has the older layout, or carries
/// another magic than the header written, is refused.
platform::Status writeDataFileHeader(const std::string& path, const shared::CarConfig& header);

}  // namespace analysis::dialogs
