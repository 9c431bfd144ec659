#pragma once
// Small text rules of the math files and editors of both programs: the line-oriented 8-bit text files (CR LF)
// that the definition, constant and export files are.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace shared::math {

/// A text file as UTF-8; NotFound only when nothing at all is at the path.
platform::Result<std::string> ReadTextFile(const std::string& path);
/// A definition or constant file of the math folders as read: its state (loaded, absent, or
/// unusable and why) and the text that may be taken from it.
struct DefinitionText {
    platform::FileState State;
    /// UTF-8. Empty unless loaded, or cut short: then the whole lines before the cut.
    std::string Text;
};
/// Reads a file the programs write as lines of text, each ended by a line end. Only no entry
/// at all is absent; a file that is empty, holds bytes no text file holds, or ends inside a
/// line (cut short) is unusable, as is one that cannot be opened as a regular file.
DefinitionText ReadDefinitionText(const std::string& path);
/// The one message of a definition file that could not be used: `partText` (the message the
/// reader has always given), then the file and why.
std::string UnusableFileMessage(std::string_view partText, const platform::FileState& state);

/// Writes the lines, each ended by CR LF, in Windows-1252, through a temporary file.
platform::Status WriteTextLines(const std::string& path, const std::vector<std::string>& lines);
/// The first line of a text and the rest behind its line end.
std::pair<std::string_view, std::string_view> SplitFirstLine(std::string_view text);
/// A name as a 32-character field holds it: cut to 32 characters, trailing blanks removed.
std::string FieldName(std::string_view name);

}  // namespace shared::math
