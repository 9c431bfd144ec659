#pragma once
// The divider of the outing tree window between the tree and the page under it: a share of
// the window's outer height, moved by dropping the splitter bar and remembered with the
// window's layout.

#include <cstdint>

namespace analysis::tree {

/// The top of the page under the tree, in twips from the window's client top: the divider's
/// share of the window's outer height.
std::int32_t lowerPaneTop(float vDivider, std::int32_t outerHeight);

/// The divider after the bar was dropped with its top at `barTop` (twips, client coordinates):
/// the bar's share of the outer height when the bar lies more than 250 below the tree's top
/// and less than the outer height - 1250; otherwise the divider keeps its value.
float dividerAfterDrop(float vDivider, std::int32_t barTop, std::int32_t treeTop, std::int32_t outerHeight);

}  // namespace analysis::tree
