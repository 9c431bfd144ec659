/*
 * Turns path text from settings into paths of this system in two separate steps. Mapping works on
 * the text alone and puts the install folder in place of the Windows root; resolving then looks at
 * the disk to find the case in which names are really written. The folders themselves come from
 * the environment, read anew at each call, and nothing here creates them.
 */
#include "platform/core/install_paths.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/core/cp1252.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The install folder as written on Windows, compared once every backslash has become "/".
constexpr std::string_view kWindowsRoot = "C:/Quorvane";

std::string withSlashes(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool entryExists(const fs::path& p) {
    // The link itself is asked about, not its target, so a dangling link counts as an entry.
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// The entry of a folder whose name equals `name` without regard to case.
std::optional<fs::path> findNoCase(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    // A relative path starts from an empty folder, which is read as "."; the result is still
    // joined to the empty one and stays relative.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    if (ec) return std::nullopt;
    for (const auto& entry : it) {
        const std::string entryName = entry.path().filename().string();
        if (equalNoCase(entryName, name)) return folder / entryName;
    }
    return std::nullopt;
}

}  // namespace

std::string installRoot() {
    // A variable set but empty counts as unset. "/opt/q//" becomes "/opt/q", while "/" alone is
    // kept.
    if (const char* home = std::getenv("QUORVANE_HOME"); home && *home) {
        std::string root(home);
        while (root.size() > 1 && root.back() == '/') root.pop_back();
        return root;
    }
    const char* user = std::getenv("HOME");
    return std::string(user && *user ? user : ".") + "/Quorvane";
}

std::string mapWindowsPath(std::string_view path) { return mapWindowsPath(path, installRoot()); }

std::string mapWindowsPath(std::string_view path, std::string_view installFolder) {
    std::string out = withSlashes(path);
    const std::string_view text(out);
    const std::size_t n = kWindowsRoot.size();
    // The root must end at a separator: "c:\quorvane\A.DAT" is mapped, "C:\QuorvaneOld" only gets
    // its slashes turned.
    const bool underRoot = text.size() >= n && equalNoCase(text.substr(0, n), kWindowsRoot) &&
                           (text.size() == n || text[n] == '/');
    if (underRoot) {
        return std::string(installFolder) + out.substr(kWindowsRoot.size());
    }
    return out;
}

std::string resolveExisting(std::string_view pathText) {
    const fs::path path{std::string(pathText)};
    if (pathText.empty() || entryExists(path)) return std::string(pathText);
    // Walks down one component at a time, each looked up in the folder as already corrected: with
    // /d/Runs/A.DAT on disk, "/d/RUNS/a.dat" finds "Runs" first and "A.DAT" inside it.
    fs::path current = path.root_path();
    for (const auto& part : path.relative_path()) {
        const std::string name = part.string();
        if (name.empty() || name == "." || name == "..") {
            current /= part;
            continue;
        }
        if (entryExists(current / part)) {
            current /= part;
            continue;
        }
        const auto found = findNoCase(current, name);
        // One name without a match gives back the whole path as it came, dropping corrections
        // already made.
        if (!found) return std::string(pathText);
        current = *found;
    }
    return current.string();
}

std::string userConfigFolder() {
    fs::path base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
        base = x;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        base = fs::path(h) / ".config";
    } else {
        base = ".";
    }
    return (base / "Quorvane").string();
}

}  // namespace platform
