#pragma once
// Small text rules of the math files and editors of both programs: the line-oriented 8-bit text files (CR LF)
// that the definition, constant and export files are.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace shared::math {

/// A text file as UTF-8; NotFound when it does not exist.
platform::Result<std::string> ReadTextFile(const std::string& path);
/// Writes the lines, each ended by CR LF, in Windows-1252, through a temporary file.
platform::Status WriteTextLines(const std::string& path, const std::vector<std::string>& lines);
/// The first line of a text and the rest behind its line end.
std::pair<std::string_view, std::string_view> SplitFirstLine(std::string_view text);
/// A name as a 32-character field holds it: cut to 32 characters, trailing blanks removed.
std::string FieldName(std::string_view name);

}  // namespace shared::math
