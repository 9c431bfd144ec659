#pragma once
// The items of a definition or export text as the suite's definition files are read: an item
// ends at a comma or a line end, leading blanks are dropped, and an item that begins with a
// double quote runs to the next double quote (which may enclose commas) and loses the quotes.

#include <string>
#include <string_view>
#include <vector>

namespace shared {

std::vector<std::string> SplitInputItems(std::string_view text);

}  // namespace shared
