#pragma once
// Message titles that more than one file of the configuration store and the programs report under.

#include <string_view>

namespace shared {

/// Title of the message for a failed write of a car or channel descriptor file.
inline constexpr std::string_view kSaveFileTitle = "Save File";
/// Title of the message for a printout that failed, in both programs.
inline constexpr std::string_view kPrintingTitle = "Printing";

}  // namespace shared
