#pragma once
// What downloads cut short (the program ended, the computer stopped, the folder failed) left under
// their hidden temporary names. Nothing of it is deleted: a file holding the whole outing, under a
// header that is a download's, gets the name the download would have given it unless the folder,
// or another its logger's outings may be in (the data folder, where a download tried again while
// the folder was away went), already holds that outing byte for byte (the download's own check,
// held_outings.h), one holding part of it (or nothing: an empty file), or an outing held already,
// is set aside under a name that says so (and that no listing of outings takes for one), and either
// is said, with why the download was not finished as far as the program kept it
// (download_record.h) and what became of the logger's data since: cleared (by a later download,
// named, or by a configuration sent over it) or not, so that the logger may still hold the outing.
// A download still running keeps its file. A kept step is outside input (a settings row): the sweep
// acts only inside the download folders, and a step naming another folder, or an outing outside
// its own folder, is refused and said.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "logpull/download_record.h"
#include "platform/core/settings_store.h"

namespace logpull {

/// One file a download left.
struct LeftDownload {
    enum class Held { Whole, Part };
    /// Why the download was not finished, as the program kept it.
    enum class Cause {
        Unknown,          // nothing was kept of it
        Ended,            // the program ended while the computer ran on
        ComputerStopped,  // the computer has started anew since
        FolderFailed,     // its folder failed (a share gone) and its file could not be removed
    };
    Held held = Held::Part;
    std::string left;          // its temporary path; empty for an outing the download had named
    std::string now;           // where it is now; empty when it could not be moved
    std::string why;           // why it could not be moved, or why its folder was not flushed
    std::uint16_t serial = 0;  // the logger's serial number, 0 when the header is not all there
    Cause cause = Cause::Unknown;
    std::string failure;  // FolderFailed: what the folder answered
    std::uint64_t device = 0;
    std::uint64_t inode = 0;  // the file as found
    /// A whole outing set aside: the data file that holds it already, byte for byte.
    std::string heldAs;
    /// A whole outing named: the words for files of the same outing with other data.
    std::string alsoHeld;
    /// A kept step refused (nothing was done for it): why, naming what it named.
    std::string refused;
    /// The file left holds no byte: nothing of an outing was written into it.
    bool empty = false;
    /// How the logger was cleared since the download (DownloadStep::loggerReset); empty: it was not.
    std::string loggerReset;
};

/// The end of the name a part of an outing is set aside under.
inline constexpr const char* kPartialDownloadSuffix = ".partial download";

/// The other folders a logger's outings may be in, by its serial number (outingFolders).
using OutingFoldersOf = std::function<std::vector<std::string>(std::uint16_t serial)>;

/// Keeps what downloads left in a folder: each whole outing named and each part set aside,
/// lastingly (the file and the folder flushed). A whole outing held already, in the folder or in
/// any other folder its logger's outings may be in (`elsewhere`), is set aside: no second file.
std::vector<LeftDownload> keepLeftDownloads(const std::string& folder, const OutingFoldersOf& elsewhere = {});

/// Keeps what downloads left in the download folders `folders`, each with the cause the kept steps
/// of unfinished downloads give (download_record.h), and adds the outings a download had named
/// before it stopped short of the logger's reset. A step is forgotten once what it stands for was
/// found, or its folder was looked into and holds nothing of it; a step whose folder is none of
/// `folders`, or whose outing lies outside its folder, is refused, said and forgotten.
std::vector<LeftDownload> keepUnfinishedDownloads(platform::SettingsStore& store,
                                                  const std::vector<std::string>& folders);

/// Why a download into `folder` would not reach the share it went to before: a download there
/// failed (its step kept, one of `steps`, readDownloadSteps) and the folder is not there to look
/// into, as folderReachable says (download_record.h). The end of a sentence naming the folder ("a
/// download there failed, and the share mounted at /mnt/data is not mounted again"); nothing
/// otherwise. It looks at the folder, and at nothing else: made off a window's thread.
std::optional<std::string> shareNotBack(const std::vector<DownloadStep>& steps, const std::string& folder);

/// What the program says at its start of the files kept; empty when there were none.
std::string leftDownloadsText(const std::vector<LeftDownload>& found);

}  // namespace logpull
