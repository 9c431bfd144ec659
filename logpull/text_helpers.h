#pragma once
// Small text helpers of the download program.

#include <cstdint>
#include <span>
#include <string>

namespace logpull {

/// platform::TrimTrailingBlanks on a string.
std::string trimTrailingBlanks(std::string text);
/// A terminated text of at most text.size() characters.
std::string fixedText(std::span<const char> text);
std::string fixedText(std::span<const unsigned char> text);

/// The logger's clock as minutes and seconds, the seconds always in two digits: "18:00", "5:07".
std::string clockText(std::uint16_t minutes, std::uint16_t seconds);

}  // namespace logpull
