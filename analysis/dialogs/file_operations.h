#pragma once
// The file operations of the outing open dialog's list: send to the floppy folder or to the
// trash, cut, copy and paste between folders, and delete. Files that are loaded as outings of
// the current folder are never removed. Pasting and the floppy copy keep each file's own name
// and ask before they replace a file; a copy that fails keeps the source of a cut.
//
// Each file call goes off the calling thread and is waited for up to the bound
// (shared/share_answer.h), keyed by the file system that holds what it looks at: a copy reads its
// source on the source's share and writes on the folder's, and a link's target is read on the
// target's. Where a share does not answer in time, the operation stops there and says so, naming
// it: what it did not do is not reported done, and a copy left to finish on its own lands whole or
// not at all, as every write through the write layer does.

#include <functional>
#include <string>
#include <vector>

namespace analysis::dialogs {

struct FileOperationServices {
    /// True when a path is loaded as an outing of the current folder (exact comparison).
    std::function<bool(const std::string& path)> OutingLoaded;
    /// A failure: exclamation icon, OK button.
    std::function<void(const std::string& text, const std::string& title)> Message;
    /// A question with Yes and No; true for Yes.
    std::function<bool(const std::string& text, const std::string& title)> Ask;
    /// Moves a file to the trash; false when it could not. Called off the calling thread.
    std::function<bool(const std::string& path)> MoveToTrash;
    /// A file or folder (`what`: "The file", "The folder") that could not be reached, its share not
    /// answering in time: `words` name the share (shared::notAnsweringWords).
    std::function<void(const std::string& what, const std::string& path, const std::string& words)>
        NotAnswering;
};

/// Whether Cut, Delete and "Recycle Bin" are offered: not while fewer than two entries are
/// selected and the focused file is a loaded outing.
bool removalOffered(int selectedCount, const std::string& focusedFile, const FileOperationServices& services);

/// The files remembered by Cut or Copy.
struct FileClipboard {
    std::vector<std::string> Files;
    bool IsCut = false;
    bool PasteEnabled = false;
};

void CutFiles(FileClipboard& clipboard, const std::vector<std::string>& selected);
void CopyFiles(FileClipboard& clipboard, const std::vector<std::string>& selected);

/// Copies (and after a cut moves) the remembered files into a folder. Stops at the first
/// failure with its message under "File Paste" (or at a share not answering, said); true when
/// every file was handled, which disables Paste until the next Cut or Copy.
bool PasteFiles(FileClipboard& clipboard, const std::string& folder, const FileOperationServices& services);

/// Copies the selected files into the floppy folder under their own names, "File Copy" on
/// failure (a share not answering said); false when it stopped.
bool SendToFloppy(const std::vector<std::string>& selected, const std::string& floppyFolder,
                  const FileOperationServices& services);

/// Moves every selected file that is not a loaded outing to the trash; false when one
/// failed ("Copy Operation Failed", title "Recycle") or its share did not answer (said).
bool SendToTrash(const std::vector<std::string>& selected, const FileOperationServices& services);

/// Asks about the focused file, then deletes every selected file that is not a loaded
/// outing; false when the answer was No, a deletion failed, or a share did not answer (said).
bool DeleteFiles(const std::vector<std::string>& selected, const std::string& focusedFile,
                 const FileOperationServices& services);

}  // namespace analysis::dialogs
