/*
 * Converts between the divider's share and a position in twips.
 */
#include "analysis/tree/tree_split.h"

#include <cmath>

namespace analysis::tree {

std::int32_t lowerPaneTop(float vDivider, std::int32_t outerHeight) {
    return static_cast<std::int32_t>(std::nearbyint(static_cast<double>(vDivider) * outerHeight));
}

float dividerAfterDrop(float vDivider, std::int32_t barTop, std::int32_t treeTop, std::int32_t outerHeight) {
    // With a tree top of 400 and a height of 9000, tops 651 to 7749 are taken; 4500 gives 0.5.
    if (barTop > treeTop + 250 && barTop < outerHeight - 1250)
        return static_cast<float>(static_cast<double>(barTop) / outerHeight);
    return vDivider;
}

}  // namespace analysis::tree
