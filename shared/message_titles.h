#pragma once
// Message titles that more than one file of the configuration store reports under.

#include <string_view>

namespace shared {

/// Title of the message for a failed write of a car or channel descriptor file.
inline constexpr std::string_view kSaveFileTitle = "Save File";

}  // namespace shared
