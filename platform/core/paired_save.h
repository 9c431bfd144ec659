#pragma once
// The journal of a save that writes two files as one (a window's channel settings and the car
// record). Before the first write of either file, the save takes a journal beside its first file
// and a pointer to it beside the other, each made under its name only where none is (so two saves
// sharing a file wait for each other, and never take each other's names), and holds the
// journal's lock until it ends. Before a file changes, the journal keeps the bytes it holds and
// the length and hash of every version the save writes into it. Files are named relative to the
// journal's own folder (the pointer names the journal relative to its own), so the pair is found
// and put back wherever the folder is reached from, moved or copied to. Journal and pointer are
// flushed, with their folders, before a file changes; the journal goes once both files are
// written and flushed, and its folder is flushed without it before the save returns, so a power
// cut after that never brings it back.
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
/// Called by the whole-file writer when a flush of its write of `target` failed (the new bytes
/// beside it, or its folder once renamed): a paired save of this thread that names the file is
/// then not made (PairedSave::end), and its end says what each file holds. Whether one does.
bool noteFlushFailed(const std::string& target, const Error& why);
/// Called by the write layer before it takes the folder's write lock to write `path` (a save waits
/// for a journal only while it holds no folder lock, so no two saves wait on each other): a paired
/// save of this thread that names the file takes its journal and pointer; any other save waits
/// for a paired save of the file still running to end (as the write lock waits), and puts back
/// one left behind.
Status beforeWriteLock(const std::string& path);
/// One write of the write layer, held around the folder's write lock: when it ends with neither
/// file of this thread's paired save changed (a write refused, which its caller may ask about),
/// the save gives back its journal and pointer, so that nothing is held while a user decides;
/// its next write takes them again.
class PairedWriteAttempt {
public:
    PairedWriteAttempt() = default;
    ~PairedWriteAttempt();
    PairedWriteAttempt(const PairedWriteAttempt&) = delete;
    PairedWriteAttempt& operator=(const PairedWriteAttempt&) = delete;
};
}  // namespace internal

/// Where the journal of a paired save whose first file is `path` lies, and where the pointer to
/// it lies when `path` is the second file.
std::string pairedJournalPathOf(const std::string& path);

/// While it lives, the whole-file writes of this thread into either file (through the write
/// layer, which replaces the file by a rename) are one save: the journal is taken at the first of
/// them and taken out of the way when the save ends. A write that leaves both files as they were
/// (refused, to be asked about) gives the journal back, and the next write takes it again: nothing
/// of the save is held while its program asks. Only a program that ends during the save leaves it
/// behind; a save whose write fails is put back by its caller (which may ask putBack), and the
/// caller says what each file holds.
class PairedSave {
public:
    PairedSave(const std::string& first, const std::string& second);
    ~PairedSave();
    PairedSave(const PairedSave&) = delete;
    PairedSave& operator=(const PairedSave&) = delete;

    /// The journal's path (the file itself, as resolvedFile gives it) once the save took it,
    /// else empty.
    const std::string& journal() const { return m_journal; }

    /// Whether the save wrote the file at `path` (known by what it is, whatever path names it).
    bool wrote(const std::string& path) const;
    /// Whether the save wrote the file at `path` and the file does not hold now what it held
    /// before the save (a file the save wrote and took back itself holds that again).
    bool changed(const std::string& path) const;
    /// Whether the save made the file at `path`: there was none before it wrote one.
    bool made(const std::string& path) const;
    /// Puts back each file the save wrote that still holds bytes the save wrote: the bytes it held
    /// before, or no file where there was none. Fails naming a file that holds other bytes (written
    /// since) or cannot be written.
    Status putBack();
    /// Ends the save once both files are written: the journal goes, lastingly. Where the save cannot
    /// be made lasting (a flush of either file's write, of the journal, or of the journal's folder
    /// once it is removed failed), the save is not made, as a save in place is not: both files are
    /// put back as they were (lastingly), only then the journal goes, and the error says so, naming
    /// both files and the reason. Where they cannot be put back lastingly, the journal is kept, so
    /// that the next open of either file puts them back, and the error says that. The destructor
    /// ends a save not ended.
    Status end();

    /// A version of a file the save wrote.
    struct Version {
        std::uint64_t length = 0;
        std::uint64_t hash = 0;
    };
    /// One file of the save: unchanged until its write comes.
    struct Entry {
        std::string path;   // the file itself (resolvedFile)
        std::string shown;  // the path messages name it by
        bool changing = false;
        bool oldThere = false;  // whether the file was there before the save
        std::vector<std::uint8_t> oldBytes;
        std::vector<Version> written;  // every version the save wrote into it
    };

private:
    friend Status internal::noteWholeFileChange(const std::string& target, int newContents);
    friend bool internal::noteFlushFailed(const std::string& target, const Error& why);
    friend Status internal::beforeWriteLock(const std::string& path);
    friend class internal::PairedWriteAttempt;
    Status noteChange(const std::string& target, int newContents);
    void giveBackUnchanged();
    void letGo();
    void keepForNextOpen();
    Status notMade(Error why);
    Status take();
    Status writeJournal();
    const Entry* entryOf(const std::string& path) const;

    std::vector<Entry> m_entries;
    std::string m_journal;              // empty until the save took it
    UniqueFd m_held;                    // holds the journal's lock while the save runs
    UniqueFd m_pointer;                 // holds the pointer's lock, so none takes it for one left behind
    bool m_noted = false;               // a file's change is journaled
    std::optional<Error> m_notLasting;  // the first flush of the save that failed
    PairedSave* m_outer = nullptr;
};

/// Puts back both files of a paired save that did not finish when `path` is one of them: each
/// file that holds bytes the save wrote gets the bytes it held before, the journal and its
/// pointer go. A journal still in use by a running save is waited for (as the write lock waits),
/// except by a thread that holds a folder's write lock: it reads the file as it stands (a file of
/// a running save is always whole), since the save may be waiting for that lock.
/// Gives the notice that says what was done (also handed to the put-back handler), or nothing
/// when there was nothing to say. Fails, naming the file and the reason, when a journal is left
/// that cannot be played back (it is damaged, a file may not be written here): the file is then
/// not read as it stands, since it may hold half of a save.
Result<std::optional<std::string>> putBackPairedSave(const std::string& path);

namespace internal {

/// The steps of a paired save, for the tests that end a save after each.
enum class PairedSaveStep {
    JournalMade,     // journal and pointer flushed, with the bytes of the file about to change; no
                     // file changed yet
    FirstWritten,    // a file replaced; the journal does not yet know the next write's bytes
    JournalUpdated,  // the journal keeps the second file's bytes too; it is not yet replaced
    BothWritten,     // both files replaced; the journal is still there
    JournalRemoved,  // the journal is gone; its pointer is not yet
};
/// For tests only: called at each step of every paired save (nothing: no call).
void setPairedSaveStepHook(std::function<void(PairedSaveStep)> hook);

}  // namespace internal

}  // namespace platform
