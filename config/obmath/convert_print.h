#pragma once
// The printout of the conversion map: headings at character columns 5, 25 and 45, an empty
// line, then one line per entry with its column name, descriptor name and period.

#include <vector>

#include "shared/math/math_print.h"
#include "config/obmath/convert_map.h"
#include "platform/ui/draw_surface.h"

namespace config {

/// Where the printouts of the on-board math windows start on the page, in twips.
inline constexpr double kOnboardPrintTop = 1200;

void PrintConverts(platform::ui::DrawSurface& printer, const shared::math::PrintPage& page,
                   const std::vector<ConvertEntry>& entries);

}  // namespace config
