#include "analysis/dialogs/file_operations.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "shared/folder_paths.h"
#include "shared/share_answer.h"

namespace analysis::dialogs {
namespace fs = std::filesystem;

namespace {

constexpr const char* kNotReady = "Disk or drive not ready";
constexpr const char* kFile = "The file";
constexpr const char* kFolder = "The folder";

bool loaded(const FileOperationServices& services, const std::string& path) {
    return services.OutingLoaded && services.OutingLoaded(path);
}

void tell(const FileOperationServices& services, const std::string& text, const std::string& title) {
    if (services.Message) services.Message(text, title);
}

// The answer of a file call (`call` owning what it uses) made about `path` off the calling thread,
// within the bound, on the share that holds `key` (where the call's bytes lie: the path, or a link's
// target); nothing, said (`what` naming the path), when that share did not answer in time.
template <class Call>
auto within(const FileOperationServices& services, const char* what, const std::string& path,
            const std::string& key, Call call) {
    auto answer = shared::askWithin(key, std::move(call));
    if (!answer && services.NotAnswering) services.NotAnswering(what, path, shared::notAnsweringWords(key));
    return answer;
}

// Where the bytes of the file at `path` lie: a link's target (which may stand on another share),
// else the path. Looked at on the share that holds the path.
std::optional<std::string> contentsOf(const FileOperationServices& services, const std::string& path) {
    return within(services, kFile, path, path, [path] {
        std::error_code ec;
        if (!fs::is_symlink(path, ec)) return path;
        const fs::path target = fs::read_symlink(path, ec);
        return ec ? path : (fs::path(path).parent_path() / target).lexically_normal().string();
    });
}

// The file a path leads to, by its device and inode; nothing when there is none.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
};

std::optional<FileId> idOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

enum class Copied { Done, Skipped, Failed };

// Copies a file into a folder under its own name, asking before it replaces one there. The
// folder is looked at and written on its share, the source read on its own.
Copied copyInto(const std::string& source, const std::string& folder, const char* title,
                const FileOperationServices& services) {
    if (folder.empty()) {
        tell(services, kNotReady, title);
        return Copied::Failed;
    }
    const std::string destination = (fs::path(folder) / shared::StripPath(source)).string();
    struct Place {
        bool isFolder = false;
        std::optional<FileId> there;  // the file of that name already there
    };
    const auto place = within(services, kFolder, folder, folder, [folder, destination] {
        std::error_code ec;
        return Place{fs::is_directory(folder, ec), idOf(destination)};
    });
    if (!place) return Copied::Failed;
    if (!place->isFolder) {
        tell(services, kNotReady, title);
        return Copied::Failed;
    }
    const auto contents = contentsOf(services, source);
    if (!contents) return Copied::Failed;
    // A file made at the destination meanwhile is not written over unasked.
    bool replacing = false;
    if (place->there) {
        const auto sourceId = within(services, kFile, source, *contents, [source] { return idOf(source); });
        if (!sourceId) return Copied::Failed;
        if (*sourceId == place->there) {
            tell(services, "Cannot copy '" + destination + "' onto itself", title);
            return Copied::Failed;
        }
        if (!services.Ask ||
            !services.Ask("Replace the existing file '" + fs::path(destination).filename().string() + "'?",
                          title))
            return Copied::Skipped;
        replacing = true;
    }
    auto bytes = within(services, kFile, source, *contents, [source] { return platform::readFile(source); });
    if (!bytes) return Copied::Failed;
    if (!*bytes) {
        tell(services, bytes->error().message, title);
        return Copied::Failed;
    }
    // Through a temporary file and a rename, so the copy is there whole or not at all, and an
    // existing file is never left half written; one replaced goes over the file as the box asked.
    const auto copied =
        within(services, kFolder, folder, folder, [destination, replacing, data = std::move(**bytes)] {
            const platform::WriteIntent intent =
                replacing ? platform::confirmingFileNow(destination) : platform::WriteIntent::Own;
            return platform::replaceFile(platform::FileState::absent(destination), data, intent);
        });
    if (!copied) return Copied::Failed;
    if (!*copied) {
        tell(services, copied->error().message, title);
        return Copied::Failed;
    }
    return Copied::Done;
}

// Removes the file at `path` (a link itself, not its target) on its share: whether it went, and
// nothing, said, when its share did not answer in time.
std::optional<bool> removeWithin(const FileOperationServices& services, const std::string& path) {
    return within(services, kFile, path, path, [path] {
        std::error_code ec;
        return fs::remove(path, ec) && !ec;
    });
}

}  // namespace

bool removalOffered(int selectedCount, const std::string& focusedFile,
                    const FileOperationServices& services) {
    return selectedCount >= 2 || !loaded(services, focusedFile);
}

void CutFiles(FileClipboard& clipboard, const std::vector<std::string>& selected) {
    clipboard = {selected, true, true};
}

void CopyFiles(FileClipboard& clipboard, const std::vector<std::string>& selected) {
    clipboard = {selected, false, true};
}

bool PasteFiles(FileClipboard& clipboard, const std::string& folder, const FileOperationServices& services) {
    for (const std::string& source : clipboard.Files) {
        const Copied result = copyInto(source, folder, "File Paste", services);
        if (result == Copied::Failed) return false;
        // The source of a cut goes once its copy is made; where its share does not answer, the paste
        // stops there and the source may still be there.
        if (result == Copied::Done && clipboard.IsCut && !loaded(services, source) &&
            !removeWithin(services, source))
            return false;
    }
    clipboard.PasteEnabled = false;
    return true;
}

bool SendToFloppy(const std::vector<std::string>& selected, const std::string& floppyFolder,
                  const FileOperationServices& services) {
    for (const std::string& source : selected) {
        if (copyInto(source, floppyFolder, "File Copy", services) == Copied::Failed) return false;
    }
    return true;
}

bool SendToTrash(const std::vector<std::string>& selected, const FileOperationServices& services) {
    for (const std::string& path : selected) {
        if (loaded(services, path)) continue;
        if (!services.MoveToTrash) {
            tell(services, "Copy Operation Failed", "Recycle");
            return false;
        }
        const auto trashed =
            within(services, kFile, path, path, [trash = services.MoveToTrash, path] { return trash(path); });
        if (!trashed) return false;
        if (!*trashed) {
            tell(services, "Copy Operation Failed", "Recycle");
            return false;
        }
    }
    return true;
}

bool DeleteFiles(const std::vector<std::string>& selected, const std::string& focusedFile,
                 const FileOperationServices& services) {
    if (!services.Ask ||
        !services.Ask("Are you sure you want to permanently delete '" + shared::StripPath(focusedFile) + "'",
                      "Confirm File Delete"))
        return false;
    for (const std::string& path : selected) {
        if (loaded(services, path)) continue;
        if (const auto removed = removeWithin(services, path); !removed || !*removed) return false;
    }
    return true;
}

}  // namespace analysis::dialogs
