#pragma once
// The printout of the math channel editor: the definition lines of "MATHCHL.DEF".

#include <string_view>
#include <vector>

#include "analysis/math/math_definitions.h"
#include "platform/core/result.h"
#include "platform/ui/draw_surface.h"
#include "shared/math/math_print.h"

namespace analysis::math {

/// The math definitions' lines as last saved, under "File :" MATHCHL.DEF and its date.
/// Fails, with nothing printed, when the file's date cannot be read.
platform::Status PrintMath(platform::ui::DrawSurface& printer, const shared::math::PrintPage& page,
                           std::string_view setupDirectory, const std::vector<MathDefinition>& saved);

}  // namespace analysis::math
