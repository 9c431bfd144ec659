#include "logpull/text_helpers.h"

#include <algorithm>

#include "platform/core/cp1252.h"

namespace logpull {

std::string trimTrailingBlanks(std::string text) {
    platform::TrimTrailingBlanks(std::span(text.data(), text.size()));
    return std::string(text.c_str());
}

std::string fixedText(std::span<const char> text) {
    return std::string(text.begin(), std::find(text.begin(), text.end(), '\0'));
}

std::string fixedText(std::span<const unsigned char> text) {
    return std::string(text.begin(), std::find(text.begin(), text.end(), '\0'));
}

}  // namespace logpull
