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

/// What a folder holds of the outing a download holds: the check a download makes before it names
/// its file, and the start-up sweep before it names a file a download left (download_sweep.h).
struct HeldOuting {
    /// A data file holding the download again, byte for byte: no second file of it is made.
    std::string same;
    /// Data files of the same outing with other data: both are kept, and said.
    std::vector<std::string> others;
};

/// What the data files (".DAT") of `folders` hold of the outing whose header is `header`, the
/// header of the download open as `download` (`size` bytes): a file of it names the same logger
/// serial number, session and outing, in a header with the logger's magic. The folders are every
/// one the logger's outings may be in (its download folder and the data folder, outingFolders),
/// the one the download is in first; a folder named twice, or not there, is looked into once or
/// not at all. Files that cannot be read are passed over; hidden files (a download's own, still
/// unnamed) are no data files.
HeldOuting findHeldOuting(const std::vector<std::string>& folders, const shared::CarConfig& header,
                          const platform::UniqueFd& download, std::uint64_t size);

/// The words for the files of the same outing with other data, a line each; empty for none.
std::string otherDataText(const HeldOuting& held, const shared::CarConfig& header);

}  // namespace logpull
