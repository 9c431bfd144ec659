#pragma once
// A save of the math channel definition files of both programs ("OBMATH.DEF", "MATHCHL.DEF"),
// merged at the field into the file as it stands. After the heading line the file holds one item
// per math channel, "Name[nnn] = expression", the bracketed number being the channel's position
// (a channel deleted moves every later one down). A channel is therefore known by its name, not
// by its number: the name is what math strings, descriptors and the car channel table know it by,
// and it stays when a channel before it goes. Its fields are its name (a window may rename a
// channel it read, which stays that channel) and its expression.
//
// A channel the window left as it was keeps its line as the file holds it now (only its number
// rewritten where it moved); a channel the window changed, added or deleted is written so over
// the file as it stands; a field changed both there and here to other values is asked about. The
// file's other lines (notes, lines no reader takes) stay where they stand.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace shared::math {

/// A math channel as a save merges it.
struct MathDefinitionRecord {
    std::string Name;  // trailing blanks removed
    std::string Expression;
    /// The window's channels: the position of the channel it opened on that this one is (renamed
    /// or not); none for a channel the window added. Unused for the channels it opened on.
    std::optional<std::size_t> Opened{};
};

/// How one kind of definition file is read and written: what its reader takes of an item, and
/// how its writer words a channel.
struct DefinitionFileKind {
    std::string_view Heading;      // the heading line of a file made anew
    std::string_view HeadingMark;  // what the first line of such a file holds
    /// Whether items of the heading line are read too (the reader skips the heading item itself).
    bool ItemsOfFirstLine = false;
    /// The most channels the reader takes.
    std::size_t Capacity = 0;
    /// The channel an item gives (the item as split, not yet trimmed), or none where the reader
    /// takes none from it.
    std::function<std::optional<MathDefinitionRecord>(std::string_view item)> Definition;
    /// The line a channel is written as at a position.
    std::function<std::string(const MathDefinitionRecord& channel, std::size_t position)> Line;
    /// How a box names the expression field ("math string").
    std::string_view ExpressionField;
};

/// Writes the channels a window changed into the definition file at `path` as it stands, merged
/// at the field: `opened` the channels the window opened on, `channels` its list now. Nothing
/// changed writes nothing. A field changed on both sides to other values fails the save with
/// ErrorCode::Changed, the error naming the channel, the field and both values, and nothing is
/// written (an intent confirming it, WriteIntent::confirming, writes the window's value of exactly
/// that). A channel the window renamed to a name another program gave a channel meanwhile, or
/// channels more than the reader takes, are refused (Refused). A file there that is no such file
/// is never written over (Refused, with the reason); one `read` found read only in part is written
/// into only with an intent confirming that, and what was not read stays.
platform::Status MergeDefinitionFile(const std::string& path, const DefinitionFileKind& kind,
                                     const std::vector<MathDefinitionRecord>& opened,
                                     const std::vector<MathDefinitionRecord>& channels,
                                     const platform::FileState& read, const platform::WriteIntent& intent);

}  // namespace shared::math
