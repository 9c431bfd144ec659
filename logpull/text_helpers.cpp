#include "logpull/text_helpers.h"

#include <algorithm>

namespace logpull {

void TrimTrailingBlanks(std::span<char> text) {
    const auto end = std::find(text.begin(), text.end(), '\0');
    std::size_t n = static_cast<std::size_t>(end - text.begin());
    while (n > 1 && text[n - 1] == ' ') {
        text[--n] = '\0';
    }
}

std::string trimTrailingBlanks(std::string text) {
    TrimTrailingBlanks(std::span(text.data(), text.size()));
    return std::string(text.c_str());
}

std::string fixedText(std::span<const char> text) {
    return std::string(text.begin(), std::find(text.begin(), text.end(), '\0'));
}

std::string fixedText(std::span<const unsigned char> text) {
    return std::string(text.begin(), std::find(text.begin(), text.end(), '\0'));
}

}  // namespace logpull
