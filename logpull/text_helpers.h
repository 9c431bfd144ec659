#pragma once
// Small text helpers of the download program.

#include <span>
#include <string>

namespace logpull {

/// platform::TrimTrailingBlanks on a string.
std::string trimTrailingBlanks(std::string text);
/// A terminated text of at most text.size() characters.
std::string fixedText(std::span<const char> text);
std::string fixedText(std::span<const unsigned char> text);

}  // namespace logpull
