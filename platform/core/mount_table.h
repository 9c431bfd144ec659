#pragma once
// The file systems mounted now, read from the process's mount information as text: none of them is
// asked anything, so a share whose server stopped answering holds nothing up. What a window uses to
// name the file system a file call about a path waits on, and to key the calls it bounds by it.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// A file system mounted now, as the process's mount information gives it.
struct MountedFileSystem {
    std::string point;   // its mount point
    std::string source;  // what is mounted there ("//srv/data", "server:/export", "/dev/sdb1")
    std::string type;    // "cifs", "nfs4", "fuse.sshfs", "ext4"
};

/// Every file system mounted now, read from the mount information as text.
std::vector<MountedFileSystem> mountedFileSystems();
/// The mounted file system that holds `path` by its text alone (made absolute and plain, no link
/// followed, nothing looked up): the one a file call about the path waits on. "/" at least.
MountedFileSystem fileSystemHoldingText(std::string_view path);
/// The same among `mounted` (the mount table read once for many paths).
MountedFileSystem fileSystemHoldingText(std::string_view path, const std::vector<MountedFileSystem>& mounted);
/// The words for a file system that did not answer a call about `path` in time, naming it by the
/// mount table: "the share //srv/data mounted at /mnt/data is not answering".
std::string notAnsweringWords(std::string_view path);

/// A mount table's field as the system means it: "\040" and the like stand for the byte of that
/// octal number.
std::string mountField(std::string_view field);
/// A table line's fields, split at blanks and tabs.
std::vector<std::string> fieldsOf(const std::string& line);
/// A system table's lines, read as text as it stands: it is no user file, and the path is opened
/// as written (looking it up through the write layer would resolve the file system holding it too).
std::vector<std::string> linesOf(const std::string& path);
/// A path as written, made plain without looking anything up: a mount point a table lists is text,
/// never a path to resolve (one of a share that is away would block).
std::string plainPath(const std::string& path);
/// Whether `path` is `folder` or lies under it, by their text.
bool isUnder(const std::string& path, const std::string& folder);

}  // namespace platform
