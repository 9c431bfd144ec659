/*
 * Compares the order of each bar graph's two scales in a merged record with the order in the two
 * records behind it, and words a refusal for the first order that neither of them had.
 */
#include "shared/car_record_rules.h"

#include "platform/core/cp1252.h"
#include "shared/format_helpers.h"

namespace shared {

namespace {

int order(const BarGraph& bar) {
    return (bar.UpperScale > bar.LowerScale) - (bar.UpperScale < bar.LowerScale);
}

std::string scales(const BarGraph& bar) {
    return "lower scale " + std::string(platform::trim(FormatValue(bar.LowerScale))) + " and upper scale " +
           std::string(platform::trim(FormatValue(bar.UpperScale)));
}

}  // namespace

std::optional<std::string> brokenRecordRule(const CarConfig& window, const CarConfig& file,
                                            const CarConfig& merged) {
    for (std::size_t k = 0; k < merged.BarGraphs.size(); ++k) {
        const int now = order(merged.BarGraphs[k]);
        // With window scales 0 and 50 and file scales 80 and 100, both orders are 1; a merge to 80
        // and 50 gives -1 and is refused.
        if (now == order(window.BarGraphs[k]) || now == order(file.BarGraphs[k])) continue;
        return std::string("the ") + (k == 0 ? "left" : "right") +
               " bar graph's scales would cross: this window sets " + scales(window.BarGraphs[k]) +
               ", the file now holds " + scales(file.BarGraphs[k]);
    }
    return std::nullopt;
}

}  // namespace shared
