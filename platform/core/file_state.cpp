#include "platform/core/file_state.h"

#include <sys/stat.h>

#include <utility>

#include "platform/core/install_paths.h"

namespace platform {

FileState FileState::loaded(std::string path) { return {FileOutcome::Loaded, std::move(path), {}}; }

FileState FileState::absent(std::string path) { return {FileOutcome::Absent, std::move(path), {}}; }

FileState FileState::unusable(std::string path, std::string reason) {
    return {FileOutcome::Unusable, std::move(path), std::move(reason)};
}

FileState FileState::failedRead(std::string path, const Error& error) {
    if (!hasEntry(path)) return absent(std::move(path));
    return unusable(std::move(path), error.message);
}

std::string FileState::describe() const {
    std::string text = "The file " + path + " cannot be used";
    if (!reason.empty()) text += ": " + reason;
    return text;
}

bool hasEntry(const std::string& path) {
    if (path.empty()) return false;
    struct stat info {};
    return ::lstat(resolveExisting(path).c_str(), &info) == 0;
}

Status mayWriteOver(const FileState& state, WriteIntent intent) {
    if (!state.isUnusable() || intent == WriteIntent::Confirmed) return Status::success();
    std::string text = "The file " + state.path + " was not written over: it could not be read";
    if (!state.reason.empty()) text += " (" + state.reason + ")";
    return Status::fail(ErrorCode::Refused, text + ".");
}

}  // namespace platform
