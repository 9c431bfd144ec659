#include "platform/core/file_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"

namespace platform {

std::uint64_t contentHashOf(std::span<const std::uint8_t> bytes, std::uint64_t hashSoFar) {
    std::uint64_t hash = hashSoFar;
    for (const std::uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

FileVersion versionOf(std::span<const std::uint8_t> bytes) {
    return {std::nullopt, static_cast<std::int64_t>(bytes.size()), contentHashOf(bytes)};
}

FileState FileState::loaded(std::string path, FileVersion version) {
    return {FileOutcome::Loaded, std::move(path), {}, std::move(version), {}};
}

FileState FileState::read(std::string path, std::span<const std::uint8_t> bytes) {
    return loaded(std::move(path), versionOf(bytes));
}

FileState FileState::readInRecords(std::string path) {
    return {FileOutcome::Loaded, std::move(path), {}, {}, {}};
}

FileState FileState::picked(std::string path) { return {FileOutcome::Picked, std::move(path), {}, {}, {}}; }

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
    version = versionOf(bytes);
}

std::string FileState::describe() const {
    std::string text = "The file " + path + " cannot be used";
    if (!reason.empty()) text += ": " + reason;
    return text;
}

std::string FileState::describePartial() const {
    return "The file " + path + " holds more than was read: " + notKept;
}

namespace {

FileStamp stampOf(const struct stat& info) {
    const auto ns = [](const timespec& t) {
        return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size), ns(info.st_mtim), ns(info.st_ctim)};
}

// How often a read starts again because the file changed while it was read.
constexpr int kReadAttempts = 5;

}  // namespace

Result<VersionedRead> readVersioned(const std::string& path) {
    std::uint64_t length = 0;
    auto fd = openForReading(path, length);
    if (!fd) return fd.error();
    for (int attempt = 1;; ++attempt) {
        const std::int64_t readStartNs = fileClockNowNs();
        struct stat before {};
        if (::fstat(fd->get(), &before) != 0) return Error{ErrorCode::Io, "Cannot read " + path};
        auto bytes = readFileAt(
            *fd, path, 0, static_cast<std::size_t>(std::max<off_t>(before.st_size, 0)) + 1, ShortRead::Keep);
        if (!bytes) return bytes.error();
        struct stat after {};
        if (::fstat(fd->get(), &after) != 0) return Error{ErrorCode::Io, "Cannot read " + path};
        const FileStamp stamp = stampOf(before);
        const bool steady = stamp == stampOf(after) && bytes->size() == static_cast<std::size_t>(stamp.Size);
        if (!steady && attempt < kReadAttempts) continue;
        FileVersion version = versionOf(*bytes);
        VersionedRead out{std::move(*bytes), FileState::loaded(path, version)};
        // A stamp stands for the bytes only when no write could have left it as it was.
        if (steady && isSettledBefore(stamp, readStartNs)) out.state.version->stamp = stamp;
        return out;
    }
}

FileState fileStateNow(const std::string& path) {
    auto read = readVersioned(path);
    if (!read) return FileState::failedRead(path, read.error());
    return std::move(read->state);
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
    if (state.version->stamp && *stamp == *state.version->stamp) return {};
    if (stamp->Size != state.version->size) return "it changed since it was read";
    const auto bytes = readFile(path);
    if (!bytes || contentHashOf(*bytes) != state.version->contentHash) return "it changed since it was read";
    return {};
}

Status mayWriteOver(const FileState& state, WriteIntent intent) {
    if (intent == WriteIntent::Confirmed || state.isPicked()) return Status::success();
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
