#include "shared/folder_paths.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/cp1252.h"
#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "platform/core/lasting_create.h"
#include "platform/core/mount_table.h"

namespace shared {

namespace {

namespace fs = std::filesystem;

struct PathSetting {
    const char* name;
    std::string FolderPaths::*member;
    const char* windowsDefault;
};

constexpr PathSetting kSettings[] = {
    {"HexDirectory", &FolderPaths::HexDirectory, "C:\\Quorvane"},
    {kDataDirectoryName.data(), &FolderPaths::DataDirectory, "C:\\Quorvane\\Data"},
    {kSetupDirectoryName.data(), &FolderPaths::SetupDirectory, kSetupDirectoryDefault.data()},
    {"TrackDirectory", &FolderPaths::TrackDirectory, "C:\\Quorvane\\Track"},
    {"ReportDirectory", &FolderPaths::ReportDirectory, "C:\\Quorvane\\Reports"},
    {"MapDirectory", &FolderPaths::MapDirectory, "C:\\Quorvane\\Maps"},
    {"LibsDirectory", &FolderPaths::LibsDirectory, "C:\\Quorvane\\Libs"},
    {"PathDirectory", &FolderPaths::PathDirectory, "C:\\Quorvane\\Data"},
    {"MathDirectory", &FolderPaths::MathDirectory, "C:\\Quorvane\\Math"},
    {"TelemDirectory", &FolderPaths::TelemDirectory, "C:\\Quorvane\\Data\\Telem"},
};

constexpr const char* kDefaultFolders[] = {
    "C:\\Quorvane",          "C:\\Quorvane\\Data",        "C:\\Quorvane\\Setup", "C:\\Quorvane\\Track",
    "C:\\Quorvane\\Reports", "C:\\Quorvane\\Sample",      "C:\\Quorvane\\Maps",  "C:\\Quorvane\\Libs",
    "C:\\Quorvane\\Math",    "C:\\Quorvane\\Data\\Telem",
};

std::string_view withoutTrailingSeparators(std::string_view s) {
    while (s.size() > 1 && s.back() == '/') s.remove_suffix(1);
    return s;
}

// Dot files are this system's hidden entries.
bool isHidden(std::string_view name) {
    return !name.empty() && name.front() == '.' && name != "." && name != "..";
}

bool hasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// Only "*" and "?" are wildcards in a file name; brackets and backslashes match themselves.
std::string fnmatchPattern(std::string_view name) {
    std::string pattern;
    for (char c : name) {
        if (c == '[' || c == '\\') pattern += '\\';
        pattern += c;
    }
    return pattern;
}

}  // namespace

FolderPaths DefaultFolderPaths() {
    FolderPaths paths;
    for (const auto& s : kSettings) paths.*s.member = platform::mapWindowsPath(s.windowsDefault);
    return paths;
}

std::vector<std::string> DefaultFolders() { return DefaultFolders(platform::installRoot()); }

std::vector<std::string> DefaultFolders(std::string_view installFolder) {
    std::vector<std::string> out;
    for (const char* f : kDefaultFolders) out.push_back(platform::mapWindowsPath(f, installFolder));
    return out;
}

void ReadDirectorySettings(const platform::SettingsStore& store, FolderPaths& paths) {
    for (const auto& s : kSettings) {
        auto stored = store.find(kPathsSection, s.name);
        paths.*s.member = platform::mapWindowsPath(stored ? *stored : s.windowsDefault);
        // A folder stored as a Windows path is used as it maps here and stays stored as it was,
        // unless the user sets another.
        if (stored && *stored != paths.*s.member) store.tookInPlace(kPathsSection, s.name, paths.*s.member);
        // A folder at its default makes no row at close.
        if (!stored) store.gaveDefault(kPathsSection, s.name, paths.*s.member);
    }
}

platform::Status LoadDirectorySettings(const platform::SettingsStore& store, FolderPaths& paths) {
    ReadDirectorySettings(store, paths);
    platform::Status result;
    for (const auto& folder : DefaultFolders()) {
        auto exists = DirectoryExists(folder);
        if (exists && *exists) continue;
        platform::Status made =
            exists ? platform::makeFolderLastingly(folder) : platform::Status(exists.error());
        if (!made && result) {
            result = platform::Status::fail(platform::ErrorCode::Io,
                                            "Unable to create folder " + folder + " : " + made.message());
        }
    }
    return result;
}

platform::Status SaveDirectorySettings(platform::SettingsStore& store, const FolderPaths& paths) {
    for (const auto& s : kSettings) {
        if (auto st = store.saveString(kPathsSection, s.name, paths.*s.member); !st) return st;
    }
    return {};
}

bool FileExists(std::string_view pathIn) {
    const std::string path(pathIn);
    if (path.empty() || path.back() == '/') return false;
    const fs::path p(path);
    const std::string name = p.filename().string();
    if (!hasWildcards(name)) {
        const std::string resolved = platform::resolveExisting(path);
        struct stat st {};
        return ::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
               !isHidden(fs::path(resolved).filename().string());
    }
    std::error_code ec;
    const std::string dir = p.has_parent_path() ? platform::resolveExisting(p.parent_path().string()) : ".";
    const std::string pattern = fnmatchPattern(name);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (isHidden(entry) || ::fnmatch(pattern.c_str(), entry.c_str(), FNM_CASEFOLD) != 0) continue;
        std::error_code typeEc;
        if (it->is_regular_file(typeEc)) return true;
    }
    return false;
}

std::optional<std::string> whyFolderCannotBeUsed(std::string_view folder, FolderUse use) {
    const std::string_view trimmed = platform::trimRight(folder);
    if (trimmed.empty()) return "is not set";
    const std::string path = platform::resolveExisting(std::string(trimmed));
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0) {
        if (errno == ENOENT) return "does not exist";
        return std::string(std::strerror(errno));
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        const int error = errno;
        std::error_code ec;
        const auto link = fs::read_symlink(path, ec);
        if (!ec)
            return "is a link to " + link.string() + ", which cannot be reached (" + std::strerror(error) +
                   ")";
        return std::string(std::strerror(error));
    }
    if (!S_ISDIR(target.st_mode)) return "is not a folder";
    if (::access(path.c_str(), R_OK | X_OK) != 0)
        return "may not be read: " + std::string(std::strerror(errno));
    if (use == FolderUse::Write && ::access(path.c_str(), W_OK) != 0)
        return "may not be written: " + std::string(std::strerror(errno));
    return std::nullopt;
}

std::optional<std::string> setupFolderGone(std::string_view setupDirectory, std::string_view fileRead,
                                           std::string_view fileWords) {
    auto gone = setupFolderUnreachable(setupDirectory, fileRead, fileWords);
    if (gone) *gone += "\nNothing was saved.";
    return gone;
}

std::optional<std::string> setupFolderUnreachable(std::string_view setupDirectory, std::string_view fileRead,
                                                  std::string_view fileWords) {
    return folderUnreachable("The setup folder", setupDirectory, fileRead, fileWords);
}

std::optional<std::string> folderUnreachable(std::string_view folderWords, std::string_view folder,
                                             std::string_view fileRead, std::string_view fileWords) {
    std::string reason;
    if (const auto why = whyFolderCannotBeUsed(folder, FolderUse::Read)) {
        const bool sentence =
            why->starts_with("is ") || why->starts_with("does ") || why->starts_with("may ");
        reason = sentence ? "it " + *why : *why;
    } else if (auto share = unmountedShare(folder)) {
        reason = std::move(*share);
    } else if (!fileRead.empty() && !platform::hasEntry(std::string(fileRead))) {
        reason = std::string(fileWords) + " " + StripPath(fileRead) + " is not there";
    } else {
        return std::nullopt;
    }
    return cannotBeReached(folderWords, folder, reason);
}

std::string cannotBeReached(std::string_view folderWords, std::string_view folder, std::string_view reason) {
    return std::string(folderWords) + " " + std::string(platform::trimRight(folder)) +
           " cannot be reached: " + std::string(reason) + ".";
}

namespace {

using platform::fieldsOf;
using platform::isUnder;
using platform::linesOf;
using platform::mountField;
using platform::plainPath;

// The folder as the system finds it (links followed), or as written where it cannot.
std::string realFolder(const std::string& path) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    std::string text = ec ? fs::path(path).lexically_normal().string() : real.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

namespace {

// What is mounted now: the fifth field of each line of the process's mount information, as the
// system writes it (its paths are already those the system finds).
std::vector<std::string> mountedNow() {
    std::vector<std::string> mounted;
    for (const std::string& line : linesOf("/proc/self/mountinfo")) {
        const auto fields = fieldsOf(line);
        if (fields.size() > 4) mounted.push_back(plainPath(mountField(fields[4])));
    }
    return mounted;
}

// Whether a folder is a mount point now: another file system than its parent's, or the root.
bool standsOnItsOwn(const std::string& folder) {
    struct stat own {};
    struct stat parent {};
    if (::stat(folder.c_str(), &own) != 0) return false;
    if (::stat((folder == "/" ? folder : folder + "/..").c_str(), &parent) != 0) return false;
    return own.st_dev != parent.st_dev || own.st_ino == parent.st_ino;
}

// A mount point a system's tables list, and what is mounted there, in the words said.
struct ListedMount {
    std::string point;
    std::string source;
};

const char* environment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The mount table: device, mount point, type, options, one line each.
void addMountTable(const std::string& table, std::vector<ListedMount>& listed) {
    for (const std::string& line : linesOf(table)) {
        const auto fields = fieldsOf(line);
        if (fields.size() < 3 || fields[0].starts_with('#') || !fields[1].starts_with('/') ||
            fields[2] == "swap")
            continue;
        listed.push_back({plainPath(mountField(fields[1])), mountField(fields[0])});
    }
}

// A value of a unit file's section ("Where" under "[Mount]"); empty when it has none.
std::string unitValue(const std::vector<std::string>& lines, std::string_view section, std::string_view key) {
    std::string value;
    bool inSection = false;
    for (const std::string& raw : lines) {
        const std::string_view line = platform::trimRight(raw);
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos) continue;
        const std::string_view text = line.substr(start);
        if (text.starts_with('[')) {
            inSection = text == "[" + std::string(section) + "]";
            continue;
        }
        const std::size_t equals = text.find('=');
        if (!inSection || equals == std::string_view::npos) continue;
        if (platform::trimRight(text.substr(0, equals)) != key) continue;
        const std::string_view rest = text.substr(equals + 1);
        const std::size_t at = rest.find_first_not_of(" \t");
        value = at == std::string_view::npos ? std::string() : std::string(rest.substr(at));
    }
    return value;
}

// The mount and automount units of the service manager's unit folder: each names its mount point
// in "Where=", and a mount unit what it mounts in "What=". A masked unit (a link to /dev/null) is
// no file and lists nothing.
void addMountUnits(const std::string& folder, std::vector<ListedMount>& listed) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path unit = it->path();
        const bool automount = unit.extension() == ".automount";
        std::error_code typeEc;
        if ((!automount && unit.extension() != ".mount") || !fs::is_regular_file(unit, typeEc)) continue;
        const auto lines = linesOf(unit.string());
        const std::string where = unitValue(lines, automount ? "Automount" : "Mount", "Where");
        if (!where.starts_with('/')) continue;
        fs::path mountUnit = unit;
        mountUnit.replace_extension(".mount");
        std::string what = unitValue(linesOf(mountUnit.string()), "Mount", "What");
        listed.push_back({plainPath(where), what.empty() ? unit.filename().string() : what});
    }
}

// The file of an automounter map named in the master map: a path, "file:" and a path, or a name
// of a file beside the master map; nothing for a map of another kind or a program map.
std::optional<std::string> automounterMapFile(const std::string& map, const std::string& master) {
    std::string name = map;
    if (const std::size_t colon = name.find(':'); colon != std::string::npos && !name.starts_with('/')) {
        const std::string kind = name.substr(0, colon);
        if (kind != "file" && !kind.starts_with("file,")) return std::nullopt;
        name = name.substr(colon + 1);
    }
    if (name.empty() || name.starts_with('-')) return std::nullopt;
    const std::string file = name.starts_with('/') ? name : (fs::path(master).parent_path() / name).string();
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0111) != 0)
        return std::nullopt;
    return file;
}

// The automounter's master map: a line "/- map" lists the mount points of a direct map (each line
// of the map a mount point, its options and what is mounted there); any other line's mount point
// holds the mounts of its map, and is itself mounted while the automounter runs.
void addAutomounterMaps(const std::string& master, std::vector<ListedMount>& listed) {
    for (const std::string& line : linesOf(master)) {
        const auto fields = fieldsOf(line);
        if (fields.size() < 2 || fields[0].starts_with('#')) continue;
        if (fields[0] != "/-") {
            if (fields[0].starts_with('/') && fields[1] != "-null")
                listed.push_back({plainPath(fields[0]), "the automounter map " + fields[1]});
            continue;
        }
        const auto map = automounterMapFile(fields[1], master);
        if (!map) continue;
        for (const std::string& entry : linesOf(*map)) {
            const auto keyFields = fieldsOf(entry);
            if (keyFields.size() < 2 || !keyFields[0].starts_with('/')) continue;
            listed.push_back({plainPath(keyFields[0]), keyFields.back()});
        }
    }
}

}  // namespace

std::string mountPointHolding(std::string_view folderIn) {
    const std::string_view trimmed = platform::trimRight(folderIn);
    if (trimmed.empty()) return {};
    const std::string folder = realFolder(platform::resolveExisting(std::string(trimmed)));
    std::string deepest;
    for (const std::string& point : mountedNow())
        if (isUnder(folder, point) || point == "/")
            if (point.size() > deepest.size()) deepest = point;
    return deepest;
}

MountSources systemMountSources() {
    // A mount table of a test's own stands for the system's: the other sources are then only
    // those the test names too.
    if (const char* table = environment("QUORVANE_FSTAB")) {
        const char* units = environment("QUORVANE_MOUNT_UNITS");
        const char* master = environment("QUORVANE_AUTO_MASTER");
        return {table, units ? units : "", master ? master : ""};
    }
    return {"/etc/fstab", "/etc/systemd/system", "/etc/auto.master"};
}

std::optional<std::string> unmountedShare(std::string_view folder) {
    return unmountedShare(folder, systemMountSources());
}

std::optional<std::string> unmountedShare(std::string_view folderIn, const MountSources& sources) {
    const std::string_view trimmed = platform::trimRight(folderIn);
    if (trimmed.empty()) return std::nullopt;
    // The folder as written and as the system finds it: a listed mount point is compared with
    // both as text, so only the folder's own path and its ancestors are ever looked up.
    const std::string resolved = platform::resolveExisting(std::string(trimmed));
    std::error_code ec;
    const std::string written = plainPath(fs::absolute(resolved, ec).string());
    const std::string folder = realFolder(resolved);
    std::vector<ListedMount> listed;
    if (!sources.mountTable.empty()) addMountTable(sources.mountTable, listed);
    if (!sources.unitFolder.empty()) addMountUnits(sources.unitFolder, listed);
    if (!sources.automounterMaster.empty()) addAutomounterMaps(sources.automounterMaster, listed);
    // The deepest mount point listed that holds the folder decides; "/" is always mounted.
    const ListedMount* deepest = nullptr;
    bool writtenOnly = false;
    for (const ListedMount& m : listed) {
        const bool real = isUnder(folder, m.point);
        if (m.point == "/" || (!real && !isUnder(written, m.point)) ||
            (deepest && m.point.size() <= deepest->point.size()))
            continue;
        deepest = &m;
        writtenOnly = !real;
    }
    if (!deepest) return std::nullopt;
    // The mount point as the system finds it: an ancestor of the folder as written or as found.
    const std::string point = writtenOnly ? realFolder(deepest->point) : deepest->point;
    const std::vector<std::string> mounted = mountedNow();
    if (std::find(mounted.begin(), mounted.end(), point) != mounted.end() || standsOnItsOwn(point))
        return std::nullopt;
    const bool isPoint = writtenOnly ? written == deepest->point : folder == point;
    return (isPoint ? "it is the mount point of "
                    : "it lies under " + deepest->point + ", the mount point of ") +
           deepest->source + ", which is not mounted";
}

std::string fileSystemOf(std::string_view folderIn) {
    const std::string_view trimmed = platform::trimRight(folderIn);
    if (trimmed.empty()) return {};
    struct stat info {};
    const std::string folder = platform::resolveExisting(std::string(trimmed));
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
    return std::to_string(static_cast<std::uint64_t>(info.st_dev)) + " " + mountPointHolding(folder);
}

namespace {

// A kept file system's text: its device number and the mount point holding it ("2049 /mnt/share").
std::optional<std::pair<std::string, std::string>> fileSystemParts(std::string_view text) {
    const std::size_t blank = text.find(' ');
    if (blank == 0 || blank == std::string_view::npos || blank + 1 == text.size() ||
        text.substr(0, blank).find_first_not_of("0123456789") != std::string_view::npos ||
        text[blank + 1] != '/')
        return std::nullopt;
    return std::pair{std::string(text.substr(0, blank)), std::string(text.substr(blank + 1))};
}

}  // namespace

FileSystemWeighed weighFileSystem(std::string_view kept, std::string_view now) {
    using Verdict = FileSystemWeighed::Verdict;
    const auto nowParts = fileSystemParts(now);
    // A folder that cannot be looked at is said by whyFolderCannotBeUsed.
    if (!nowParts) return {Verdict::Kept, {}, {}};
    const auto then = fileSystemParts(kept);
    if (!then) return {Verdict::NotKept, {}, nowParts->second};
    FileSystemWeighed weighed{Verdict::Kept, then->second, nowParts->second};
    // A share mounted again may be numbered anew: the same mount point holding it is the same share.
    if (nowParts->first == then->first || nowParts->second == then->second) return weighed;
    // The mount point it was chosen on holds nothing now: the folder shows the file system above.
    const bool above = then->second.starts_with(nowParts->second) &&
                       (nowParts->second == "/" || then->second[nowParts->second.size()] == '/');
    weighed.verdict = above ? Verdict::Gone : Verdict::Moved;
    return weighed;
}

std::string fileSystemGoneWords(const FileSystemWeighed& weighed) {
    return "it was registered on the file system mounted at " + weighed.keptMount +
           ", and nothing is mounted there now";
}

bool IsFolderToWriteTo(std::string_view folder) {
    if (platform::trimRight(folder).empty()) return false;
    std::error_code ec;
    return fs::is_directory(platform::resolveExisting(std::string(platform::trimRight(folder))), ec);
}

platform::Result<bool> DirectoryExists(std::string_view pathIn) {
    const std::string_view trimmed = withoutTrailingSeparators(pathIn);
    if (trimmed.empty()) return false;
    const std::string resolved = platform::resolveExisting(trimmed);
    struct stat st {};
    if (::stat(resolved.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        return platform::Result<bool>::fail(platform::ErrorCode::Io,
                                            "Unable to test " + resolved + " : " + std::strerror(errno));
    }
    if (isHidden(fs::path(resolved).filename().string())) return false;
    return S_ISDIR(st.st_mode) || S_ISREG(st.st_mode);
}

std::string StripPath(std::string_view path) {
    const auto pos = path.find_last_of("/\\");
    if (pos == std::string_view::npos) return {};
    return std::string(path.substr(pos + 1));
}

std::string FolderFileAsNamed(std::string_view folder, std::string_view fileName) {
    std::string path(platform::trimRight(folder));
    path += '/';
    path += fileName;
    return path;
}

std::string FolderFile(std::string_view folder, std::string_view fileName) {
    return platform::resolveExisting(FolderFileAsNamed(folder, fileName));
}

std::string HelpFileCandidate(std::string_view programTitle) {
    const char* name = programTitle == "System Editor" ? "BranticHelp.chm" : "Vantrel2.chm";
    return platform::installRoot() + "/" + name;
}

std::optional<std::string> FindHelpFile(std::string_view programTitle) {
    const std::string candidate = HelpFileCandidate(programTitle);
    if (FileExists(candidate)) return platform::resolveExisting(candidate);
    // Else the help installed with the programs, in the data folder of their install prefix.
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    const fs::path installed =
        (program.parent_path() / QUORVANE_DATA_FROM_PROGRAM / StripPath(candidate)).lexically_normal();
    if (FileExists(installed.string())) return installed.string();
    return std::nullopt;
}

std::string SupportEmailLink(std::string_view address) {
    return "mailto:" + std::string(address) + "?subject=support%20files&Body=";
}

}  // namespace shared
