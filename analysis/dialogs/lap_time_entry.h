#pragma once
// The lap time of a beacon to insert, typed as minutes, a colon and seconds.

#include <string>
#include <string_view>

namespace analysis::dialogs {

/// The text shown for a lap time in ms: whole ms (halves to even) as minutes and seconds.
std::string lapTimeText(float timeMs);

/// The ms of a typed lap time: the minutes before the first colon (none when it is the first
/// character or missing), the seconds after it (the whole text without a colon), each the
/// number at the start of its text, 0 when there is none.
float lapTimeOf(std::string_view text);

}  // namespace analysis::dialogs
