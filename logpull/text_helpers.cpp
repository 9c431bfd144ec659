/*
 * Turns fixed-size character fields into strings that stop at the first zero byte, and formats the
 * clock.
 */
#include "logpull/text_helpers.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/cp1252.h"

namespace logpull {

std::string trimTrailingBlanks(std::string text) {
    platform::TrimTrailingBlanks(std::span(text.data(), text.size()));
    // The trim works in place and cannot shorten the string, so the copy through c_str() cuts it
    // at the first zero.
    return std::string(text.c_str());
}

std::string fixedText(std::span<const char> text) {
    return std::string(text.begin(), std::find(text.begin(), text.end(), '\0'));
}

std::string fixedText(std::span<const unsigned char> text) {
    return std::string(text.begin(), std::find(text.begin(), text.end(), '\0'));
}

std::string clockText(std::uint16_t minutes, std::uint16_t seconds) {
    // The seconds without a leading zero read as a time: "18:0" is no clock's 18:00.
    char text[16];
    // The longest result, "65535:65535", needs 12 bytes with its terminator.
    std::snprintf(text, sizeof(text), "%u:%02u", static_cast<unsigned>(minutes),
                  static_cast<unsigned>(seconds));
    return text;
}

}  // namespace logpull
