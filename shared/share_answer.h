#pragma once
// File calls about a folder that may stand on a share, made for a window: asked off the window's
// thread and waited for up to a bound (platform/core/bounded_call.h), keyed by the file system that
// holds the folder by the mount table's text. A share that does not answer in time is named in the
// words a window says before it goes on without it.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/bounded_call.h"
#include "platform/core/install_paths.h"
#include "shared/folder_paths.h"

namespace shared {

/// The words for a share that did not answer a call about `path` in time, naming the file system
/// that holds it by the mount table: "the share //srv/data mounted at /mnt/data is not answering".
std::string notAnsweringWords(std::string_view path);
/// The same as a sentence of its own: "The share //srv/data mounted at /mnt/data is not answering."
std::string notAnsweringSentence(std::string_view path);

/// The key of the calls about `path` (a Windows path mapped) that a window bounds: the file system
/// that holds it, by the mount table's text.
inline std::string shareKeyOf(std::string_view path) {
    return fileSystemHoldingText(platform::mapWindowsPath(path)).point;
}

/// The answer of `call` (which owns what it uses), made about `path` (a folder as registered, a
/// Windows path mapped) on a worker, when it came within `bound`; nothing when the file system that
/// holds the path did not answer in time, or while an earlier call into it still waits.
template <class Call>
auto askWithin(std::string_view path, Call call, std::chrono::milliseconds bound = platform::kFileCallBound) {
    return platform::callWithin(shareKeyOf(path), std::move(call), bound);
}

/// Whether a folder (as registered: a Windows path mapped, its names matched without regard to
/// case) answers a look within the bound: nothing when it does (whether it exists or not), else
/// notAnsweringWords. What a window asks before it makes its own file calls about the folder.
std::optional<std::string> folderNotAnswering(std::string_view folder,
                                              std::chrono::milliseconds bound = platform::kFileCallBound);

}  // namespace shared
