#pragma once
// The qualifying mode file (".QMT") that the configuration program imports into a car's
// qualifying splits: Windows-1252 text, each line ended by CR LF.
//   line 1   "[Export Qualifying Mode V2]"
//   line 2   the comment, as typed (up to 32 characters, possibly empty)
//   then     one line per section in lap order: the time in seconds as "0.000", ", ", the end
//            distance as "0.0" (a point as the decimal mark whatever the desktop's locale)

#include <span>
#include <string>
#include <string_view>

#include "analysis/laps/qualifying_sections.h"
#include "platform/core/result.h"

namespace analysis::laps {

inline constexpr const char* kQualifyingModeHeading = "[Export Qualifying Mode V2]";

/// The file's text for a comment (UTF-8) and the table's sections 0 to SplitCount - 1.
std::string qualifyingModeText(std::string_view comment, const SectionTable& table);

/// Writes the file whole through a temporary file and a rename: a failure leaves a file of
/// that name as it was.
platform::Status WriteQualifyingModeFile(const std::string& path, std::string_view comment,
                                         const SectionTable& table);

}  // namespace analysis::laps
