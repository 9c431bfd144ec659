#pragma once
// What reading a user's file came to, and the one rule for writing over it afterwards.
//
// A reader tells three outcomes apart. Only an absent file (no directory entry of that name at
// all) may be taken for a fresh install and made anew; a file that is there but could not be
// used (a link to nothing, a folder, a FIFO, no permission, a wrong heading, cut short, garbage)
// is said once and never written over by the program's own doing: start-up, an OK with nothing
// changed, a close. A write the user asks for on purpose may replace it only once the user has
// confirmed it, in a box naming the file.

#include <string>

#include "platform/core/result.h"

namespace platform {

enum class FileOutcome {
    Loaded,    // read and taken as it stands
    Absent,    // no directory entry of that name (lstat finds nothing)
    Unusable,  // an entry is there but cannot be used
};

/// The outcome of reading one file, with the file's path and, when unusable, why.
struct FileState {
    FileOutcome outcome = FileOutcome::Absent;
    std::string path;
    std::string reason;  // what the system or the reader found wrong; empty unless Unusable

    static FileState loaded(std::string path);
    static FileState absent(std::string path);
    static FileState unusable(std::string path, std::string reason);
    /// The state after a read of `path` failed with `error`: Absent only when nothing of that
    /// name exists, otherwise Unusable with the error's text as the reason.
    static FileState failedRead(std::string path, const Error& error);

    bool isLoaded() const { return outcome == FileOutcome::Loaded; }
    bool isAbsent() const { return outcome == FileOutcome::Absent; }
    bool isUnusable() const { return outcome == FileOutcome::Unusable; }

    /// "The file <path> cannot be used: <reason>", for the one message that says so.
    std::string describe() const;
};

/// Whether any directory entry of that name exists: a link counts whether or not it leads
/// anywhere. Names match without regard to case, as every read of a file does.
bool hasEntry(const std::string& path);

/// Who asks for a write over a file a reader has seen.
enum class WriteIntent {
    Own,        // the program's own doing: start-up, an OK with nothing changed, a close
    Confirmed,  // the user asked for this write and confirmed replacing the file
};

/// The one write guard: a write of the program's own doing over a file left Unusable is refused
/// (Refused, naming the file and why it is kept); any other write may go ahead.
Status mayWriteOver(const FileState& state, WriteIntent intent);

}  // namespace platform
