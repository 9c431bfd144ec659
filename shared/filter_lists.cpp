#include "shared/filter_lists.h"

namespace shared {

std::int16_t kernelItemOfLength(std::int16_t kernelLength) {
    for (std::size_t i = 0; i < kKernelLengths.size(); ++i) {
        if (kKernelLengths[i] == kernelLength) return static_cast<std::int16_t>(i);
    }
    return 0;
}

std::int16_t kernelLengthOfItem(std::int16_t item) {
    if (item < 0 || static_cast<std::size_t>(item) >= kKernelLengths.size()) return kKernelLengths[0];
    return kKernelLengths[static_cast<std::size_t>(item)];
}

FilterControls filterControlsOf(std::int16_t typeItem) {
    FilterControls c;
    switch (typeItem) {
    case 1: c.Points = true; break;
    case 2: c.Window = c.Kernel = c.Low = true; break;
    case 3: c.Window = c.Kernel = c.High = true; break;
    case 4:
    case 5: c.Window = c.Kernel = c.Low = c.High = true; break;
    default: break;
    }
    return c;
}

}  // namespace shared
