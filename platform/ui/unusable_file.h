#pragma once
// How a GUI program asks before a write the user asked for replaces a file that is not the
// version it read (platform/core/file_state.h holds the rule).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "platform/core/file_state.h"

namespace platform::ui {

/// Reads the file at a path again the way its own reader does, for the state it is in now.
using Reread = std::function<FileState(const std::string& path)>;

/// The intent of a write the user asked for on purpose. The file's state is taken again when
/// the box would open (through `reread` where the caller has its reader, otherwise by whether the
/// file can be read at all). Over a file that cannot be used, one read only in part, or one that
/// changed since it was read, a box names the file and why, and asks whether `replacement` may
/// replace it: Yes gives the intent confirming the file as the box showed it, No nothing (the
/// write is not made). Any other file needs no box and gives Own, so the write still checks the
/// version read when it is made. A link that leads nowhere can be replaced by no answer: a box
/// says why, with no Yes, and the write is not made.
std::optional<WriteIntent> askToReplace(const FileState& state, const QString& replacement,
                                        const QString& title, const Reread& reread = {});

/// What askToReplace asks over the file `state` stands for, found by the file calls alone, so a
/// window can make them off its thread (its share may not answer) and ask with nothing held.
struct ReplaceQuestion {
    QString refusal;                // why no answer can replace the file (said with no Yes); or empty
    QString text;                   // the question; empty where the write needs no box
    std::vector<FileChange> shown;  // what a Yes confirms
};
/// The file calls of askToReplace: callable on any thread.
ReplaceQuestion replaceQuestionNow(const FileState& state, const QString& replacement,
                                   const Reread& reread = {});
/// The box of askToReplace over a question found before: no file call. The intent askToReplace gives.
std::optional<WriteIntent> askReplaceQuestion(const ReplaceQuestion& question, const QString& title);

/// The intent of a write the user asked for, after a write was refused because the file or its
/// records are not as they were read (`refused`, whose changes name them all): a box names the
/// file and every part, and asks whether `replacement` may replace them. Yes gives `current`
/// confirming those parts at the bytes shown, No nothing (the write is not made). A save merged
/// at the field (field_merge.h) asks only about the fields changed on both sides, one line each
/// ("Brake Press, units: the file now holds psi, this window bar"), and about each record another
/// program removed that the window changed, saying the file no longer holds it; Yes writes the
/// window's value of exactly those, and such a record back as the window holds it.
std::optional<WriteIntent> askToReplace(const Error& refused, const QString& replacement,
                                        const QString& title, const WriteIntent& current = WriteIntent::Own);

/// The one box over records of a file (fields of a header, definitions) that another program
/// changed since its writer read them, `refused` the write's error: names the file and the
/// records as `records` words them, and asks whether `replacement` may go over them; Yes gives
/// `current` confirming the records the error carries, No (the default) nothing.
std::optional<WriteIntent> askToReplaceRecord(const Error& refused, const std::string& records,
                                              const QString& replacement, const QString& title,
                                              const WriteIntent& current = WriteIntent::Own);

/// The same box where no refused write stands behind it (the writer read the file again just
/// before asking and writes over that version), or for an engine that makes the intent itself
/// from the refusal (WriteIntent::confirming): whether the user answered Yes.
bool confirmReplaceRecord(const std::string& path, const std::string& records, const QString& replacement,
                          const QString& title);

/// The one box before a write of records into a file read only in part (`state`), which leaves
/// what was not read as it is: names the file and what was not read, says it stays, and asks
/// whether `replacement` may be written into the file; Yes gives `current` with the part-read
/// refusal waived (and only that: the records are still compared), No (the default) nothing.
std::optional<WriteIntent> askToWriteIntoPartRead(const FileState& state, const QString& replacement,
                                                  const QString& title,
                                                  const WriteIntent& current = WriteIntent::Own);

/// The intent a save merged at the field (field_merge.h) starts from, `state` being what reading
/// the file found when the window opened: over a file that could not be used then, askToReplace
/// asks (through `reread`); over one read in part, askToWriteIntoPartRead; any other needs no box
/// and gives Own, the merge asking about what changed on both sides. Nothing where the user said No.
std::optional<WriteIntent> askBeforeMerging(const FileState& state, const QString& replacement,
                                            const QString& title, const Reread& reread = {});

/// A box's answer to a refused write: `current` confirming what it showed, or nothing for No.
using AskAgain = std::function<std::optional<WriteIntent>(const Error& refused, const WriteIntent& current)>;

/// Writes as the program's own (or `first`); while a write is refused for parts of a file a box
/// can show (an error with changes), `ask` asks, and Yes writes again confirming what the box
/// showed, so a change made while the box was open is asked about in turn. The status of the
/// last write, or nothing where the user said No.
std::optional<Status> writeAsking(const std::function<Status(const WriteIntent&)>& write, const AskAgain& ask,
                                  const WriteIntent& first = WriteIntent::Own);

/// writeAsking with askToReplace as its box (asking whether `replacement` may replace what
/// changed; for a save merged at the field, only about what changed on both sides). The status
/// of the last write, or nothing where the user said No.
std::optional<Status> writeAskingToReplace(const std::function<Status(const WriteIntent&)>& write,
                                           const QString& replacement, const QString& title,
                                           const WriteIntent& first = WriteIntent::Own);

/// The question askToReplace would ask over the file as it stands now, or an empty text where
/// the write needs no box.
QString replaceQuestion(const FileState& state, const QString& replacement, const Reread& reread = {});

}  // namespace platform::ui
