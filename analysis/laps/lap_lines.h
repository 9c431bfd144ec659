#pragma once
// The line of a lap in the lap lists of the beacon and hidden-laps dialogs: the lap's number
// with at least three digits, four blanks, then its time (or average speed).

#include <string>
#include <string_view>

namespace analysis::laps {

/// The lap number with at least three digits (the sign in front of them), four blanks, `text`.
std::string lapLine(int number, std::string_view text);

}  // namespace analysis::laps
