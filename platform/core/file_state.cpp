#include "platform/core/file_state.h"

#include <sys/stat.h>

#include <utility>

#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"

namespace platform {

std::uint64_t contentHashOf(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

FileVersion versionOf(const std::string& path, std::span<const std::uint8_t> bytes) {
    FileVersion version;
    if (const auto stamp = fileStampOf(resolveExisting(path))) version.stamp = *stamp;
    version.stamp.Size = static_cast<std::int64_t>(bytes.size());
    version.contentHash = contentHashOf(bytes);
    return version;
}

FileState FileState::loaded(std::string path) { return {FileOutcome::Loaded, std::move(path), {}, {}, {}}; }

FileState FileState::read(std::string path, std::span<const std::uint8_t> bytes) {
    FileState state = loaded(std::move(path));
    state.version = versionOf(state.path, bytes);
    return state;
}

FileState FileState::absent(std::string path) { return {FileOutcome::Absent, std::move(path), {}, {}, {}}; }

FileState FileState::unusable(std::string path, std::string reason) {
    return {FileOutcome::Unusable, std::move(path), std::move(reason), {}, {}};
}

FileState FileState::failedRead(std::string path, const Error& error) {
    if (!hasEntry(path)) return absent(std::move(path));
    return unusable(std::move(path), error.message);
}

void FileState::keptOnlyPart(const std::string& what) {
    if (what.empty()) return;
    notKept = notKept.empty() ? what : notKept + "; " + what;
}

void FileState::wrote(std::span<const std::uint8_t> bytes) {
    outcome = FileOutcome::Loaded;
    reason.clear();
    notKept.clear();
    version = versionOf(path, bytes);
}

std::string FileState::describe() const {
    std::string text = "The file " + path + " cannot be used";
    if (!reason.empty()) text += ": " + reason;
    return text;
}

std::string FileState::describePartial() const {
    return "The file " + path + " holds more than was read: " + notKept;
}

bool hasEntry(const std::string& path) {
    if (path.empty()) return false;
    struct stat info {};
    return ::lstat(resolveExisting(path).c_str(), &info) == 0;
}

std::string changeSinceRead(const FileState& state) {
    if (state.isAbsent()) return hasEntry(state.path) ? "it was made since it was read" : std::string{};
    if (!state.isLoaded() || !state.version) return {};
    const std::string path = resolveExisting(state.path);
    const auto stamp = fileStampOf(path);
    if (!stamp)
        return hasEntry(state.path) ? "it changed since it was read" : "it was removed since it was read";
    if (*stamp == state.version->stamp) return {};
    if (stamp->Size != state.version->stamp.Size) return "it changed since it was read";
    const auto bytes = readFile(path);
    if (!bytes || contentHashOf(*bytes) != state.version->contentHash) return "it changed since it was read";
    return {};
}

Status mayWriteOver(const FileState& state, WriteIntent intent) {
    if (intent == WriteIntent::Confirmed) return Status::success();
    if (state.isUnusable()) {
        std::string text = "The file " + state.path + " was not written over: it could not be read";
        if (!state.reason.empty()) text += " (" + state.reason + ")";
        return Status::fail(ErrorCode::Refused, text + ".");
    }
    if (state.isPartial())
        return Status::fail(ErrorCode::Refused, "The file " + state.path +
                                                    " was not written over: it holds more than was read (" +
                                                    state.notKept + ").");
    if (const std::string change = changeSinceRead(state); !change.empty())
        return Status::fail(ErrorCode::Refused,
                            "The file " + state.path + " was not written over: " + change + ".");
    return Status::success();
}

}  // namespace platform
