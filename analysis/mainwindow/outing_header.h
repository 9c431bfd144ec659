#pragma once
// The data file header of one outing's own file, for the windows that show what an outing's
// header holds (the outing properties, the logger memory report) and restoring its beacons. The program's
// shared header record holds whichever file was read last, so these windows read their file again.

#include <string>

#include "platform/core/file_util.h"
#include "platform/core/result.h"
#include "shared/car_config.h"

namespace analysis::mainwindow {

/// The header at the start of the data file, in the current layout: a header of the older
/// layout is converted in memory as opening the outing converts it; the file is not changed.
platform::Result<shared::CarConfig> readOutingHeader(const std::string& path);
/// As above, from the data file already open for reading; `path` names it.
platform::Result<shared::CarConfig> readOutingHeader(const platform::UniqueFd& file, const std::string& path);

}  // namespace analysis::mainwindow
