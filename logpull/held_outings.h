#pragma once
// The outings a folder already holds. An outing is told by the logger that logged it and its
// session and outing numbers, as the header of its data file gives them; a download of an outing
// the folder holds byte for byte (the download time and the logger's own state block aside, which
// say when it was fetched, not what was logged) is no second outing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "shared/car_config.h"

namespace logpull {

/// The logger, session and outing of a header, as the Session Data dialog counts them:
/// "LCU# 42, session 1, outing 3".
std::string outingWords(const shared::CarConfig& header);

/// A data file of a folder holding the same outing.
struct HeldOuting {
    std::string path;
    bool identical = false;  // the download again, byte for byte
};

/// The data files (".DAT") of `folder` whose header names the same outing as `header`, the header
/// of the download open as `download` (`size` bytes): the same logger serial number, session and
/// outing, in a header with the logger's magic. Files that cannot be read are passed over.
std::vector<HeldOuting> findHeldOutings(const std::string& folder, const shared::CarConfig& header,
                                        const platform::UniqueFd& download, std::uint64_t size);

}  // namespace logpull
