#pragma once
// A constant file as its lines stand: the heading, one "name = value" line per constant, and
// whatever else the user wrote between them (notes, blank lines). The programs keep only the
// constants, but a save puts the other lines back beside the constants they stood before, and
// writes a constant that was not changed as the line it was read from. A save merges by name: a
// constant the window did not change keeps whatever the file holds now.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/math/constant_record.h"

namespace shared::math {

/// What a constant file held besides its constants, in the order read.
struct ConstantFileLayout {
    std::string Heading;  // the heading line as read; empty when none was read
    struct Entry {
        std::vector<std::string> NotesBefore;  // lines without a constant just before it
        std::string Line;                      // the line it was read from
        ConstantRecord Read;                   // the constant as the table took it
        bool WholeLine = false;                // the line holds this constant alone
    };
    std::vector<Entry> Entries;     // one per constant taken, in order
    std::vector<std::string> Tail;  // lines without a constant behind the last one
};

/// The constants of a constant file's text (its heading line first) and what it held besides.
struct ConstantFileRead {
    std::vector<ConstantRecord> Constants;
    ConstantFileLayout Layout;
    /// What the table could not take, for FileState::keptOnlyPart; empty when it took all.
    std::string NotKept;
};

/// Reads the constants of `text` after its first line (the heading): each item ("name = value",
/// split at commas and line ends, an item in double quotes running to the closing quote on its
/// line) whose "=" stands after its first character, the name cut to 32 characters, the value
/// left-trimmed; items holding `skipMark` are skipped. At most `capacity` constants are taken. A
/// line with an item whose name is blanks alone gives no constant: it stays among the other lines,
/// which a save keeps, and NotKept names it.
ConstantFileRead ReadConstantFileText(std::string_view text, std::size_t capacity,
                                      std::string_view skipMark = {});

/// The lines that write `constants` over the file `layout` was read from: the heading read (or
/// `heading`), then each constant in order as "name = value", or as its line read when it is the
/// first namesake there and unchanged, each after the lines that stood before it; lines that
/// stood before a constant since removed come before the next constant kept, and the lines
/// behind the last constant come last.
std::vector<std::string> ConstantFileLines(const ConstantFileLayout& layout, std::string_view heading,
                                           const std::vector<ConstantRecord>& constants);

/// What a kind of constant file is written with and known by.
struct ConstantFileKind {
    std::string_view Heading;      // the heading line of a file made anew
    std::string_view HeadingMark;  // what the first line of such a file holds
    std::string_view SkipMark;     // items holding it are no constants (ReadConstantFileText)
};

/// Writes the constants a window changed over the constant file at `path` as it stands at the
/// moment of writing, merged by name: `asRead` is the list the window opened on (the constants
/// of the layout it read), `constants` its list now. A constant the window did not change keeps
/// the file's value, whoever changed it; one it changed (added, removed) is written where the file
/// still holds it as read; one changed on both sides to different values fails the save with
/// ErrorCode::Changed, the error naming the constant and both values, and nothing is written (an
/// intent confirming it, WriteIntent::confirming, writes the window's value of exactly that). The
/// file's other lines, and the lines of constants left as they are, stay as they stand. A file
/// there that is no such constant file is never written over (Refused, with the reason).
platform::Status MergeConstantFile(const std::string& path, const ConstantFileKind& kind,
                                   const std::vector<ConstantRecord>& asRead,
                                   const std::vector<ConstantRecord>& constants,
                                   const platform::WriteIntent& intent);

}  // namespace shared::math
