#include "analysis/dialogs/file_operations.h"

#include <filesystem>
#include <system_error>

#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "shared/folder_paths.h"

namespace analysis::dialogs {
namespace fs = std::filesystem;

namespace {

constexpr const char* kNotReady = "Disk or drive not ready";

bool loaded(const FileOperationServices& services, const std::string& path) {
    return services.OutingLoaded && services.OutingLoaded(path);
}

void tell(const FileOperationServices& services, const std::string& text, const std::string& title) {
    if (services.Message) services.Message(text, title);
}

enum class Copied { Done, Skipped, Failed };

// Copies a file into a folder under its own name, asking before it replaces one there.
Copied copyInto(const std::string& source, const std::string& folder, const char* title,
                const FileOperationServices& services) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) {
        tell(services, kNotReady, title);
        return Copied::Failed;
    }
    const fs::path destination = fs::path(folder) / shared::StripPath(source);
    // A file made at the destination meanwhile is not written over unasked.
    platform::FileState replaced = platform::FileState::absent(destination.string());
    platform::WriteIntent intent = platform::WriteIntent::Own;
    if (fs::exists(destination, ec)) {
        if (fs::equivalent(source, destination, ec)) {
            tell(services, "Cannot copy '" + destination.string() + "' onto itself", title);
            return Copied::Failed;
        }
        if (!services.Ask ||
            !services.Ask("Replace the existing file '" + destination.filename().string() + "'?", title))
            return Copied::Skipped;
        intent = platform::confirmingFileNow(destination.string());
    }
    // Through a temporary file and a rename, so an existing file is never left half written.
    if (auto copied = platform::copyFile(source, replaced, intent); !copied) {
        tell(services, copied.error().message, title);
        return Copied::Failed;
    }
    return Copied::Done;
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
        if (result == Copied::Done && clipboard.IsCut && !loaded(services, source)) {
            std::error_code ec;
            fs::remove(source, ec);
        }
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
        if (!services.MoveToTrash || !services.MoveToTrash(path)) {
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
        std::error_code ec;
        if (!fs::remove(path, ec) || ec) return false;
    }
    return true;
}

}  // namespace analysis::dialogs
