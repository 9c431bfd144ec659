#pragma once
// How a GUI program asks before a write the user asked for replaces a file that is not the
// version it read (platform/core/file_state.h holds the rule).

#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "platform/core/file_state.h"

namespace platform::ui {

/// Reads the file at a path again the way its own reader does, for the state it is in now.
using Reread = std::function<FileState(const std::string& path)>;

/// The intent of a write the user asked for on purpose. The file's state is taken again when
/// the box would open (through `reread` where the caller has its reader, otherwise by whether the
/// file can be read at all). Over a file that cannot be used, one read only in part, or one that
/// changed since it was read, a box names the file and why, and asks whether `replacement` may
/// replace it: Yes gives Confirmed, No nothing (the write is not made). Any other file needs no
/// box and gives Own, so the write still checks the version read when it is made. A link that
/// leads nowhere can be replaced by no answer: a box says why, with no Yes, and the write is not
/// made.
std::optional<WriteIntent> askToReplace(const FileState& state, const QString& replacement,
                                        const QString& title, const Reread& reread = {});

/// The intent of a write the user asked for, after a write of the program's own was refused
/// because a record of the file changed since it was read (`changed`, an ErrorCode::Changed
/// error naming the file and the record): a box says so and asks whether `replacement` may
/// replace it. Yes gives Confirmed, No nothing (the write is not made).
std::optional<WriteIntent> askToReplace(const Error& changed, const QString& replacement,
                                        const QString& title);

/// The one box over a record of a file (a field of a header, a definition) that another program
/// changed since its writer read it: names the file and the record, and asks whether
/// `replacement` may go over it; Yes gives Confirmed, No (the default) nothing.
std::optional<WriteIntent> askToReplaceRecord(const std::string& path, const std::string& record,
                                              const QString& replacement, const QString& title);

/// The one box before a write of records into a file read only in part (`state`), which leaves
/// what was not read as it is: names the file and what was not read, says it stays, and asks
/// whether `replacement` may be written into the file; Yes gives Confirmed, No (the default)
/// nothing.
std::optional<WriteIntent> askToWriteIntoPartRead(const FileState& state, const QString& replacement,
                                                  const QString& title);

/// The question askToReplace would ask over the file as it stands now, or an empty text where
/// the write needs no box.
QString replaceQuestion(const FileState& state, const QString& replacement, const Reread& reread = {});

}  // namespace platform::ui
