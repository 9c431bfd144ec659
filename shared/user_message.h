#pragma once
// A message an engine hands to its program to show: the title of its box and its text.

#include <string>

namespace shared {

/// A message for the user: the title of its box and its text.
struct UserMessage {
    std::string Title;
    std::string Text;
    bool operator==(const UserMessage&) const = default;
};

}  // namespace shared
