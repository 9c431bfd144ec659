#include "shared/input_items.h"

namespace shared {

std::vector<std::string> SplitInputItems(std::string_view text) {
    std::vector<std::string> items;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::string item;
        if (i < text.size() && text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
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
        items.push_back(std::move(item));
        if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (i < text.size()) ++i;
    }
    return items;
}

}  // namespace shared
