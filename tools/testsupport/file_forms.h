#pragma once
// Test support: a user's file in each of the forms a reader must tell from a fresh install
// (cut short, garbage, a folder, a FIFO, a link to nothing, ...), and a snapshot of a folder's
// entries to show that nothing the user saved was written over, deleted or replaced.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

/// The forms a file can be found in. Missing is the one a program may take for a fresh install.
enum class FileForm {
    Missing,        // no entry at all
    Empty,          // a regular file of no bytes
    CutShort,       // the first half of the good file's bytes
    Garbage,        // bytes of the good file's length that are no such file
    Folder,         // a folder of that name
    Fifo,           // a named pipe nobody writes to
    LinkToNothing,  // a symbolic link to a file on a share that is not there
    Unreadable,     // the good file without read permission (only for an ordinary user)
};

struct FileFormCase {
    const char* name;
    FileForm form;
};

/// Every form but Missing, for a table of cases.
std::vector<FileFormCase> unusableFileForms();

/// The versions of a file a reader did read, for the rule that a write goes only over the version
/// read. Each table of a file's editor runs its steps (OK, Save, close) over each of them.
enum class ReadForm {
    NothingChanged,    // the file stands as it was read
    ChangedSinceRead,  // another program saved the file after it was read
    MoreThanKept,      // the file holds more than the reader keeps (items past its table, long names, ...)
    NoHeading,         // the file lacks the heading line or magic that says what it is
};

struct ReadFormCase {
    const char* name;
    ReadForm form;
};

/// Every read form, for a table of cases.
std::vector<ReadFormCase> readForms();

/// The form's name as it stands in a test's name ("NothingChanged", "ChangedSinceRead", ...).
std::string readFormTag(ReadForm form);

/// How the user leaves an editor over a file it read.
enum class EditorStep { OK, Save, Close };

/// One row of an editor table over the read forms: which of the editor's files, the form it is
/// found in, the step that leaves the editor, and whether the user edited something first.
template <class File>
struct ReadFormRow {
    File file;
    ReadForm form;
    EditorStep step;
    bool edit;
};

/// "<file>_<form>_<step>_Edit" (or "_NoEdit"), the row's test name.
std::string readFormRowName(const char* file, ReadForm form, EditorStep step, bool edit);

/// Every row over `files`, each form, each step and with and without an edit; the file
/// `withoutOk` (whose editor has no OK button: Save Changes is its OK) has no OK rows.
template <class File>
std::vector<ReadFormRow<File>> readFormRows(std::initializer_list<File> files, File withoutOk) {
    std::vector<ReadFormRow<File>> all;
    for (File file : files)
        for (const auto& form : readForms())
            for (EditorStep step : {EditorStep::OK, EditorStep::Save, EditorStep::Close})
                for (bool edit : {false, true}) {
                    if (file == withoutOk && step == EditorStep::OK) continue;
                    all.push_back({file, form.form, step, edit});
                }
    return all;
}

/// Another program saving `bytes` at `path` (through a link, the file it leads to) meanwhile, the
/// way programs save: a new file renamed over the old one, with a later modification time.
void saveMeanwhile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

/// Puts `form` at `path` in place of whatever is there; `good` are the bytes of a good file.
/// Nothing when done, else why the form cannot be made here. A table of cases makes each form
/// through MadeFileForm, which also runs the cases only an ordinary user can make.
std::optional<std::string> makeFileForm(const std::filesystem::path& path, FileForm form,
                                        const std::vector<std::uint8_t>& good);

class ActingAsUser;

/// One case of a table of unusable forms: the form made at `path` for as long as it lives. A form
/// this process cannot make itself (an unreadable file, for root, who reads any file) is made as
/// the ordinary user: every scratch folder of this process is given to that user, and the process
/// acts as them until the case ends (ordinary_user.h), so the program reads it as its user would.
/// What else the case uses outside the scratch folders (a pseudo-terminal) is named in `alsoGiven`.
/// A form that cannot be made even so is said as a skipped case (case_table.h) and the object
/// converts to false:
///     const test_support::MadeFileForm made(path, c, good);
///     if (!made) continue;
class MadeFileForm {
public:
    MadeFileForm(const std::filesystem::path& path, const FileFormCase& form,
                 const std::vector<std::uint8_t>& good,
                 const std::vector<std::filesystem::path>& alsoGiven = {});
    ~MadeFileForm();
    MadeFileForm(const MadeFileForm&) = delete;
    MadeFileForm& operator=(const MadeFileForm&) = delete;

    explicit operator bool() const { return m_made; }
    /// Whether the case runs as the ordinary user rather than as this process's own.
    bool asOrdinaryUser() const { return m_user != nullptr; }

private:
    std::unique_ptr<ActingAsUser> m_user;
    bool m_made = false;
};

/// For a case only an ordinary user meets (a folder that may not be written, which root writes
/// all the same): in a process run as root, every scratch folder of this process (and
/// `alsoGiven`) is given to the ordinary user and the process acts as them while the result
/// lives; in any other process the result does nothing. Null, with why in `whyNot`, when the
/// process cannot act so; the caller says the case skipped (saySkippedCase).
std::unique_ptr<ActingAsUser> actAsOrdinaryUser(std::string& whyNot,
                                                const std::vector<std::filesystem::path>& alsoGiven = {});

/// The way back: the good file in place again (the share is back, the file mended).
void restoreFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& good);

/// Each entry below a folder (a relative name) with what it is: a regular file's bytes, a
/// link's target, or the kind of entry. Equal snapshots: nothing was changed.
using FolderSnapshot = std::map<std::string, std::string>;
FolderSnapshot snapshotFolder(const std::filesystem::path& folder);

/// The names whose entries differ between two snapshots, for a readable failure.
std::string snapshotDifference(const FolderSnapshot& before, const FolderSnapshot& after);

}  // namespace test_support
