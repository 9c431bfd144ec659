#pragma once
// What downloads cut short by the program's end (killed, or the machine stopped) left under their
// hidden temporary names. Nothing of it is deleted: a file holding the whole outing gets the name
// the download would have given it, one holding part of it is set aside under a name that says so
// (and that no listing of outings takes for one), and either is said. A download still running
// keeps its file.

#include <cstdint>
#include <string>
#include <vector>

namespace logpull {

/// One file a download left.
struct LeftDownload {
    enum class Held { Whole, Part };
    Held held = Held::Part;
    std::string left;          // its temporary path
    std::string now;           // where it is now; empty when it could not be moved
    std::string why;           // why it could not be moved, or why its folder was not flushed
    std::uint16_t serial = 0;  // the logger's serial number, 0 when the header is not all there
};

/// The end of the name a part of an outing is set aside under.
inline constexpr const char* kPartialDownloadSuffix = ".partial download";

/// Keeps what downloads left in a folder: each whole outing named and each part set aside,
/// lastingly (the file and the folder flushed).
std::vector<LeftDownload> keepLeftDownloads(const std::string& folder);

/// What the program says at its start of the files kept; empty when there were none.
std::string leftDownloadsText(const std::vector<LeftDownload>& found);

}  // namespace logpull
