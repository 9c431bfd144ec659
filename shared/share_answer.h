#pragma once
// File calls about a folder that may stand on a share, made for a window: asked off the window's
// thread and waited for up to a bound (platform/core/bounded_call.h), keyed by the file system that
// holds the folder by the mount table's text. A share that does not answer in time is named in the
// words a window says before it goes on without it.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/bounded_call.h"
#include "platform/core/file_state.h"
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

/// What became of a write asked within the bound (writeWithin): its answer when it came in time;
/// else whether it was under way as the caller gave it up, so that it may yet be made once the
/// share answers (false: it is not made).
template <class Answer>
struct BoundedWrite {
    std::optional<Answer> answer;
    bool mayYetBeMade = false;
};

/// The answer of `write` (a write through the write layer, which owns what it uses) about the
/// file `path`, made on a worker within `bound`. The worker first looks at the file, which waits
/// where its share does not answer, and writes only while the caller still waits for it: past the
/// bound, a write not yet begun is never made.
template <class Write>
auto writeWithin(std::string_view path, Write write,
                 std::chrono::milliseconds bound = platform::kFileCallBound) {
    using Answer = std::invoke_result_t<Write&>;
    // 0: asked; 1: the worker writes; 2: the caller gave it up.
    auto claim = std::make_shared<std::atomic<int>>(0);
    auto answered = askWithin(
        path,
        [claim, looked = platform::mapWindowsPath(path),
         write = std::move(write)]() mutable -> std::optional<Answer> {
            (void)platform::hasEntry(looked);
            int asked = 0;
            if (!claim->compare_exchange_strong(asked, 1)) return std::nullopt;
            return write();
        },
        bound);
    BoundedWrite<Answer> out;
    if (answered && *answered) {
        out.answer = std::move(**answered);
        return out;
    }
    int asked = 0;
    out.mayYetBeMade = !claim->compare_exchange_strong(asked, 2);
    return out;
}

/// Whether a folder (as registered: a Windows path mapped, its names matched without regard to
/// case) answers a look within the bound: nothing when it does (whether it exists or not), else
/// notAnsweringWords. What a window asks before it makes its own file calls about the folder.
std::optional<std::string> folderNotAnswering(std::string_view folder,
                                              std::chrono::milliseconds bound = platform::kFileCallBound);

}  // namespace shared
