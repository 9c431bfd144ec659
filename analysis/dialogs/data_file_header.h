#pragma once
// Reading and rewriting the data file header (the first 16,384 bytes, a car configuration
// record) of an outing's own logger data file in place, for the dialogs that change values
// stored in it. The sample blocks behind the header are never touched, and a file at the
// outing's path that is not the outing's own is never written.

#include "analysis/core/outing_records.h"
#include "platform/core/result.h"
#include "shared/car_config.h"

namespace analysis::dialogs {

/// The header of an outing's data file, refused when the file at its path is not the outing's
/// own (another magic, layout, logger, download or logging table, or fewer bytes than it held),
/// so nothing of it is rewritten.
platform::Result<shared::CarConfig> readOutingHeader(const core::OutingRecord& outing);

/// Writes the header over the start of the outing's own data file (a missing file is not
/// created), checked as readOutingHeader checks it through the one open file that is written,
/// then reads it back: a header that did not reach the file as written is a failure, and the
/// header the file held is put back. A file whose header has the older layout is refused.
platform::Status writeOutingHeader(const core::OutingRecord& outing, const shared::CarConfig& header);

}  // namespace analysis::dialogs
