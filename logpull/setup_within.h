#pragma once
// The file calls Logpull makes about its set-up files (the car file, the channel definitions, the
// on-board math files, the workspace, a file a logger command reads or writes), made off the
// window's thread and waited for up to the bound (shared/share_answer.h). A folder on a share that
// does not answer in time is named in the words the window says before it goes on without it.
//
// A write whose bound passed may still land once the share answers again: until it has ended, a
// later write of the same file is not made (it could land before the earlier one and be written
// over by it), and says so.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shared/share_answer.h"

namespace logpull {

/// The folder that holds `file` ("." for a bare name).
std::string folderOf(std::string_view file);

/// "<folderWords> <folder> cannot be reached: the share S mounted at M is not answering."
/// (folderWords "The setup folder", "The math folder", "The folder").
std::string setupNotAnswering(std::string_view folderWords, std::string_view folder);

/// The line said after a write of `file` whose bound passed: "The file F may yet be written when
/// the share answers again." (fileWords "The car file", "The workspace file", "The file").
std::string mayYetBeWritten(std::string_view fileWords, std::string_view file);

/// The answer of `call` (owning what it uses), made about `folder` off the calling thread, when it
/// came within the bound; nothing when the share holding the folder did not answer in time.
template <class Call>
auto askSetupWithin(std::string_view folder, Call call) {
    return shared::askWithin(folder, std::move(call));
}

/// The writes of set-up files whose bound passed and that have not ended yet, by file.
class SetupWriteGate {
public:
    /// Whether a write of `file` made past its bound has still not ended.
    static bool pending(const std::string& file);
    /// Marks a write of `file` as running; the token's owner (the write's worker) ends it.
    static std::shared_ptr<void> begin(const std::string& file);
};

/// Whether a call into the share holding `folder` still waits past its bound.
bool setupFolderWaiting(std::string_view folder);

/// The answer of the write `call` of `file` (in `folder`), made off the calling thread within the
/// bound. Nothing when the share did not answer in time, or while an earlier write of the same
/// file made past its bound has not ended (it may yet land): `silent` then says so, naming the
/// folder and the share, and, where a write of the file may still land, that it may yet be written.
template <class Call>
auto writeSetupWithin(std::string_view folderWords, std::string_view folder, std::string_view fileWords,
                      const std::string& file, Call call, std::string& silent)
    -> decltype(askSetupWithin(folder, std::move(call))) {
    const bool earlier = SetupWriteGate::pending(file);
    const bool waiting = !earlier && setupFolderWaiting(folder);
    if (!earlier && !waiting) {
        auto answer =
            askSetupWithin(folder, [token = SetupWriteGate::begin(file), call = std::move(call)]() mutable {
                auto made = call();
                token.reset();
                return made;
            });
        if (answer) return answer;
    }
    silent = setupNotAnswering(folderWords, folder);
    if (!waiting) silent += "\n" + mayYetBeWritten(fileWords, file);
    return std::nullopt;
}

}  // namespace logpull
