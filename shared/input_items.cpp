/*
 * Cuts a text into items at commas and line ends in one forward scan. SplitNumberedInputItems does
 * the scanning and keeps a running line number, and SplitInputItems keeps just its texts. A pass
 * of the loop takes one item together with its delimiter, so the position and the line count
 * advance in step.
 */
#include "shared/input_items.h"

namespace shared {

std::vector<std::string> SplitInputItems(std::string_view text) {
    std::vector<std::string> items;
    for (NumberedInputItem& item : SplitNumberedInputItems(text)) items.push_back(std::move(item.Text));
    return items;
}

std::vector<NumberedInputItem> SplitNumberedInputItems(std::string_view text) {
    std::vector<NumberedInputItem> items;
    std::size_t line = 1;
    // The line ends from `from` up to `to`: a CR LF pair counts once.
    const auto countLines = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to; ++k) {
            if (text[k] == '\n' || (text[k] == '\r' && (k + 1 >= text.size() || text[k + 1] != '\n'))) ++line;
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t itemStart = i;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::string item;
        bool open = false;
        if (i < text.size() && text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            open = close == std::string_view::npos;
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            item = text.substr(i + 1, end - i - 1);
            // What follows the closing quote up to the delimiter is not part of the item.
            i = end < text.size() ? end + 1 : end;
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') ++i;
        } else {
            const std::size_t start = i;
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') ++i;
            item = text.substr(start, i - start);
        }
        const std::size_t startLine = line;
        if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        // Taking the delimiter with its item means a final one opens no further item: "a," gives
        // one item, "a,,b" three.
        if (i < text.size()) ++i;
        countLines(itemStart, i);
        items.push_back({std::move(item), startLine, open});
    }
    return items;
}

}  // namespace shared
