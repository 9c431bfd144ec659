#pragma once
// The items of a definition or export text as the suite's definition files are read: an item
// ends at a comma or a line end, leading blanks are dropped, and an item that begins with a
// double quote runs to the next double quote (which may enclose commas) and loses the quotes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace shared {

std::vector<std::string> SplitInputItems(std::string_view text);

/// An item with the line of the text it starts on, counted from 1.
struct NumberedInputItem {
    std::string Text;
    std::size_t Line = 1;
    /// A quoted item whose closing quote is missing: it runs to the end of the text.
    bool Open = false;
};
/// The items as above, each with its line, so a reader can say where an item stands.
std::vector<NumberedInputItem> SplitNumberedInputItems(std::string_view text);

}  // namespace shared
