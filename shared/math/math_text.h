#pragma once
// Small text rules of the math files and editors of both programs: the line-oriented 8-bit text files (CR LF)
// that the definition, constant and export files are.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace shared::math {

/// A text file as UTF-8; NotFound only when nothing at all is at the path.
platform::Result<std::string> ReadTextFile(const std::string& path);
/// A definition or constant file of the math folders as read: its state (loaded with the
/// version read, absent, or unusable and why) and the text that may be taken from it.
struct DefinitionText {
    platform::FileState State;
    /// UTF-8, empty unless loaded: every line, the last one also without a line end, up to a
    /// Ctrl-Z that ends the text.
    std::string Text;
    /// Not read now: another program's save was running (platform::couldNotReadNow).
    bool NotReadNow = false;
};
/// Reads a file the programs write as lines of text. Only no entry at all is absent; a file
/// that is empty, holds bytes no text file holds, or whose first line does not hold
/// `headingMark` (when given) is unusable, as is one that cannot be opened as a regular file.
/// A Ctrl-Z (0x1A) ends the text, as editors of old have put it there: bytes other than
/// Ctrl-Z behind it are not read, and the state says so (read in part).
DefinitionText ReadDefinitionText(const std::string& path, std::string_view headingMark = {});
/// The same of the bytes read from the file at `path` (not empty: an empty file is unusable).
DefinitionText DefinitionTextOf(const std::string& path, std::span<const std::uint8_t> bytes,
                                std::string_view headingMark = {});
/// The one message of a definition file that could not be used: `partText` (the message the
/// reader has always given), then the file and why.
std::string UnusableFileMessage(std::string_view partText, const platform::FileState& state);

/// Writes the lines, each ended by CR LF, in Windows-1252, through a temporary file, to a file the
/// user picked in a save dialog (which asked before an existing file was chosen). A file that
/// already holds those bytes is left as it is.
platform::Status WriteTextLines(const std::string& path, const std::vector<std::string>& lines);
/// The bytes WriteTextLines writes of the lines.
std::vector<std::uint8_t> DefinitionBytes(const std::vector<std::string>& lines);
/// Writes the lines as WriteTextLines over the file `state` was read from, through
/// platform::replaceFile: only over the version read unless `intent` is Confirmed, and not at all
/// when the file already holds those bytes; once written, `state` is the version written.
platform::Status WriteDefinitionLines(platform::FileState& state, const std::vector<std::string>& lines,
                                      platform::WriteIntent intent);
/// The physical lines of a text: a line ends at CR LF, CR or LF; a text ending with a line
/// end has no empty line behind it.
std::vector<std::string_view> TextLines(std::string_view text);
/// The first line of a text and the rest behind its line end.
std::pair<std::string_view, std::string_view> SplitFirstLine(std::string_view text);
/// A name as a 32-character field holds it: cut to 32 characters, trailing blanks removed.
std::string FieldName(std::string_view name);
/// The lines of a file a reader could not take, as the part not read names them: the first by its
/// number and its first 40 characters, then how many more there are, then why
/// ("line 3 ("" = 5") and 2 more lines, which give constants no name"); empty for none.
struct UnreadLines {
    std::size_t Count = 0;
    std::string First;  // the first line's number and text, as shown
    void add(std::size_t lineNumber, std::string_view line);
    std::string said(std::string_view whyOne, std::string_view whyMany) const;
};

}  // namespace shared::math
