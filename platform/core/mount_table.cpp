/*
 * Finds which mounted file system a path belongs to by comparing text alone. The mount table is
 * read line by line, split into fields, and each mount point is unescaped and made plain; the
 * asked path is made absolute and plain the same way, since the comparison needs both in one form.
 * The longest mount point that contains the path wins, and the wording for a stalled share is
 * built from that entry.
 */
#include "platform/core/mount_table.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "platform/core/cp1252.h"

namespace platform {

namespace fs = std::filesystem;

std::string mountField(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto octal = [&](std::size_t at) {
            return at < field.size() && field[at] >= '0' && field[at] <= '7';
        };
        // A backslash is an escape only with three octal digits behind it: "\040" gives 0*64 + 4*8
        // + 0 = 32, a blank. Any other backslash is copied as it stands.
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos) break;
        // The last field has no separator after it; the minimum turns "not found" into the line's
        // end.
        const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
    return fields;
}

std::vector<std::string> linesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(std::move(line));
    return lines;
}

std::string plainPath(const std::string& path) {
    std::string text = fs::path(path).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

// The character after the folder's text must be a slash, so "/mnt/data2" does not lie under
// "/mnt/data".
bool isUnder(const std::string& path, const std::string& folder) {
    return path == folder ||
           (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

std::vector<MountedFileSystem> mountedFileSystems() {
    std::vector<MountedFileSystem> mounted;
    for (const std::string& line : linesOf("/proc/self/mountinfo")) {
        // id parent device root point options [optional fields...] - type source super-options
        const auto fields = fieldsOf(line);
        // The first six fields are skipped because one of them could itself be "-"; the minimum
        // keeps the start inside a short line.
        const auto dash =
            std::find(fields.begin() + std::min<std::size_t>(fields.size(), 6), fields.end(), "-");
        // The type and the source follow the dash, so three fields must remain, counting the dash
        // itself.
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 3) continue;
        mounted.push_back(
            {plainPath(mountField(fields[4])), mountField(*(dash + 2)), mountField(*(dash + 1))});
    }
    return mounted;
}

MountedFileSystem fileSystemHoldingText(std::string_view path) {
    return fileSystemHoldingText(path, mountedFileSystems());
}

MountedFileSystem fileSystemHoldingText(std::string_view pathIn,
                                        const std::vector<MountedFileSystem>& mounted) {
    std::string path(trimRight(pathIn));
    if (!path.starts_with('/')) {
        std::error_code ec;
        path = (fs::current_path(ec) / path).string();
    }
    path = plainPath(path);
    // Without a match this stands: "/" with no source, which notAnsweringWords calls "the file
    // system".
    MountedFileSystem deepest{"/", {}, {}};
    bool found = false;
    for (const MountedFileSystem& m : mounted) {
        // The last of several at one point is the one seen there.
        if (isUnder(path, m.point) && (!found || m.point.size() >= deepest.point.size())) {
            deepest = m;
            found = true;
        }
    }
    return deepest;
}

std::string notAnsweringWords(std::string_view path) {
    const MountedFileSystem holding = fileSystemHoldingText(path);
    const std::string what = holding.source.empty() ? "the file system" : "the share " + holding.source;
    return what + " mounted at " + holding.point + " is not answering";
}

}  // namespace platform
