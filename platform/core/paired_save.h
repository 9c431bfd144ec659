#pragma once
// The journal of a save that writes two files as one (a window's channel settings and the car
// record). Before the first of the two files changes, a journal beside it names both and keeps,
// for the file about to change, the bytes it holds and the length and hash of the bytes that
// replace them; beside the other file a pointer names the journal, so an open of either file
// finds it with one look at a known name. Before the other file changes, the journal takes its
// bytes too. Journal and pointer are flushed, with their folders, before a file changes; the
// journal goes once both files are written and flushed, and its folder is flushed without it
// before the save returns, so a power cut after that never brings it back.
//
// A journal left behind means a save that did not reach the disk whole: whichever program of the
// suite next opens either file puts both back as they stood before the save, and says so once.
// Back, not forward: the bytes a file held are there before it changes, so going back is always
// possible, while the bytes of the second file are only made when its write comes (merged over
// the file as it then stands), after the first file changed. A file that holds neither the bytes
// the save wrote nor those it replaced was written by another program since: it is left as it is,
// and that is said.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/result.h"

namespace platform {

namespace internal {
/// Called by the whole-file writer just before `target` is replaced by the flushed bytes open as
/// `newContents`: a paired save of this thread that names the file journals the change first.
Status noteWholeFileChange(const std::string& target, int newContents);
}  // namespace internal

/// Where the journal of a paired save whose first file is `path` lies, and where the pointer to
/// it lies when `path` is the second file.
std::string pairedJournalPathOf(const std::string& path);

/// While it lives, the whole-file writes of this thread into either file (through the write
/// layer, which replaces the file by a rename) are one save: the journal is made at the first of
/// them and taken out of the way when the save ends. Only a program that ends during the save
/// leaves it behind; a save whose write fails is put back by its caller, which says what each file
/// holds.
class PairedSave {
public:
    PairedSave(const std::string& first, const std::string& second);
    ~PairedSave();
    PairedSave(const PairedSave&) = delete;
    PairedSave& operator=(const PairedSave&) = delete;

    /// The journal's path once the first file changed, else empty.
    const std::string& journal() const { return m_journal; }

    /// One file of the save: unchanged until its write comes.
    struct Entry {
        std::string path;  // the file itself, links resolved
        bool changing = false;
        bool oldThere = false;  // whether the file was there before the save
        std::vector<std::uint8_t> oldBytes;
        std::uint64_t newLength = 0;
        std::uint64_t newHash = 0;
    };

private:
    friend Status internal::noteWholeFileChange(const std::string& target, int newContents);
    Status noteChange(const std::string& target, int newContents);
    Status writeJournal();

    std::vector<Entry> m_entries;
    std::string m_journal;  // empty until the first file changes
    UniqueFd m_held;        // holds the journal's lock while the save runs
    PairedSave* m_outer = nullptr;
};

/// Puts back both files of a paired save that did not finish when `path` is one of them: each
/// file that holds the bytes the save wrote gets the bytes it held before, the journal and its
/// pointer go. A journal still in use by a running save is waited for (as the write lock waits).
/// Gives the notice that says what was done (also handed to the put-back handler), or nothing
/// when there was nothing to say. Fails, naming the file and the reason, when a journal is left
/// that cannot be played back (it is damaged, a file may not be written here): the file is then
/// not read as it stands, since it may hold half of a save.
Result<std::optional<std::string>> putBackPairedSave(const std::string& path);

namespace internal {

/// The steps of a paired save, for the tests that end a save after each.
enum class PairedSaveStep {
    JournalMade,     // journal and pointer flushed; no file changed yet
    FirstWritten,    // the first file replaced; the journal does not yet know the second's bytes
    JournalUpdated,  // the journal keeps the second file's bytes too; it is not yet replaced
    BothWritten,     // both files replaced; the journal is still there
    JournalRemoved,  // the journal is gone; its pointer is not yet
};
/// For tests only: called at each step of every paired save (nothing: no call).
void setPairedSaveStepHook(std::function<void(PairedSaveStep)> hook);

}  // namespace internal

}  // namespace platform
