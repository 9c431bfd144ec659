#pragma once
// The printouts of the math and constants editors of both programs: a heading line with the
// file's name and date, an empty line, then one line and an empty line per definition or
// constant, at character columns of an 8-point font on the twips drawing surface.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/math/constant_record.h"
#include "shared/message_titles.h"
#include "platform/core/result.h"
#include "platform/ui/draw_surface.h"

namespace shared::math {

using shared::kPrintingTitle;

/// The last-change date and time of a file, "dd/MM/yyyy HH:mm:ss" in local time; fails
/// when the file cannot be read.
platform::Result<std::string> FileDateText(const std::string& path);

/// Where a printout starts and how it turns a page.
struct PrintPage {
    double topTwips = 500;          // the "PrintTopLegend" option
    std::function<void()> newPage;  // ends the page and starts the next
};

/// The definition lines of a definition file in stored order, under "File :" and the file's
/// name (column 25) and date. Fails, with nothing printed, when the file's date cannot be read.
platform::Status PrintDefinitionLines(platform::ui::DrawSurface& printer, const PrintPage& page,
                                      const std::string& filePath, const std::vector<std::string>& lines);

/// The constants of a list in stored order, "name = value", under the file they come from.
/// Fails, with nothing printed, when the file's date cannot be read.
platform::Status PrintConstants(platform::ui::DrawSurface& printer, const PrintPage& page,
                                const std::string& filePath, const std::vector<ConstantRecord>& constants);

}  // namespace shared::math
