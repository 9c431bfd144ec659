#pragma once
// A window that saves the car record together with another file saves both or neither: the car
// file's box is asked before anything is written, then the other file is written (asking its own
// box), then the car file. Whatever fails once the other file was written (its own re-read, the
// car file), the other file is put back before anything is said, and one box says what was and
// was not written; "put back" is said only of a file that was written. The two writes keep one
// journal (PairedSave): a program that ends between them leaves both files to be put back at the
// next open. A journal an earlier save left (its put-back could not be made lasting) is played
// back before anything of this save, or the save refuses, saying why; a save not made leaves the
// other file's copy as it was before it (`abandon`), so the window's next OK writes both again.

#include <functional>
#include <string>

#include "platform/core/result.h"
#include "shared/car_files.h"

namespace shared::ui {

/// The file saved together with the car file.
struct PairedFile {
    /// The file's path, as the messages name it.
    std::string path;
    /// Whether `write` writes the one file at `path`, which a program ending between it and the car
    /// file leaves to be put back with it (false: it writes several files, and `path` names them).
    bool oneFile = true;
    /// What it holds once written, as the messages say it ("the new channel settings").
    std::string holds;
    /// Writes the window's settings into the file, asking its own box and saying its own failure
    /// (which the save holds back to say in its one box). True when the file holds them (written,
    /// or nothing to write). False when they were not saved: the file may then hold part of what
    /// the write wrote (a step after its first write failed), which the save puts back.
    std::function<bool()> write;
    /// Puts back what `write` wrote (written over the bytes it wrote), and leaves the program's copy
    /// as the file then holds it. Not called for a file the save made where there was none: the
    /// save removes it, and calls `abandon`.
    std::function<platform::Status()> putBack;
    /// The window's settings leave the program's copy of the file, which is as the file holds it
    /// (nothing written: No to the car file's box; or the file the save made removed again).
    std::function<void()> abandon;
};

/// Saves the car record of `cars` and `other` as one. True when both files hold the window's
/// settings; otherwise the record is as the car file holds it, `other` is as its file holds it,
/// and what was not written has been said.
bool saveWithCarFile(shared::CarStore& cars, const PairedFile& other);

}  // namespace shared::ui
