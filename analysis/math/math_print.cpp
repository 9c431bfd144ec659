/*
 * Gathers the saved definition lines in list order and passes them, with the definition file's
 * path, to the shared printing routine, whose status it returns.
 */
#include "analysis/math/math_print.h"

namespace analysis::math {

platform::Status PrintMath(platform::ui::DrawSurface& printer, const shared::math::PrintPage& page,
                           std::string_view setupDirectory, const std::vector<MathDefinition>& saved) {
    std::vector<std::string> lines;
    for (const auto& d : saved) lines.push_back(d.DefinitionLine);
    return shared::math::PrintDefinitionLines(printer, page, MathDefinitionPath(setupDirectory), lines);
}

}  // namespace analysis::math
