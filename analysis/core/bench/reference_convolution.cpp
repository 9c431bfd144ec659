// Compiled once per reference build; BLOCKED_CONVOLUTION names the function of this build.
#include "reference_convolution.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace bench {
namespace {

constexpr long kBlock = 512;

// Terms whose sample falls outside x are skipped, as if x were zero there.
float edgeOutput(std::span<const float> h, std::span<const float> x, long i, long centre) {
    float sum = 0.0f;
    for (long j = 0; j < static_cast<long>(h.size()); ++j) {
        const long pos = i + j - centre;
        if (pos >= 0 && pos < static_cast<long>(x.size()))
            sum = sum + h[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(pos)];
    }
    return sum;
}

}  // namespace

void BLOCKED_CONVOLUTION(std::span<const float> h, std::span<const float> x, std::span<float> y) {
    const long m = static_cast<long>(h.size()) - 1;
    const long last = static_cast<long>(x.size()) - 1;
    // Ties go to even in the default rounding mode, so 4 taps and 6 taps both give centre 2.
    const long centre = static_cast<long>(std::nearbyint(static_cast<double>(m) / 2.0));
    const long midBegin = std::min(centre, last);
    // Middle outputs have every tap inside x, so the block loop needs no bounds test: 5 taps over
    // 10 samples give outputs 2 to 7, with 0, 1 and 8 as edges. A filter longer than x leaves the
    // middle empty.
    const long midEnd = std::max(midBegin, std::min(last, last - m + centre + 1));
    for (long i = 0; i < midBegin; ++i) y[static_cast<std::size_t>(i)] = edgeOutput(h, x, i, centre);
    float acc[kBlock];
    for (long i0 = midBegin; i0 < midEnd; i0 += kBlock) {
        const long count = std::min(kBlock, midEnd - i0);
        std::fill(acc, acc + count, 0.0f);
        // Each acc[b] gathers its terms in rising j, as edgeOutput does, so blocking does not
        // reorder the float sums.
        for (std::size_t j = 0; j < h.size(); ++j) {
            const float hj = h[j];
            const float* xs = x.data() + (i0 + static_cast<long>(j) - centre);
            for (long b = 0; b < count; ++b) acc[b] = acc[b] + hj * xs[b];
        }
        std::copy(acc, acc + count, y.data() + i0);
    }
    for (long i = midEnd; i < last; ++i) y[static_cast<std::size_t>(i)] = edgeOutput(h, x, i, centre);
}

}  // namespace bench
