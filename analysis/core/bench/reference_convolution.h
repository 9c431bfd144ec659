#pragma once
// The FIR convolution as the filter ran before its loops were vectorised: edge outputs term by
// term, the middle run in blocks of 512 outputs, built twice for the benchmark's references.

#include <span>

namespace bench {

/// Built with the project's plain release flags (-O2).
void convolveBlockedPlainBuild(std::span<const float> h, std::span<const float> x, std::span<float> y);
/// Built with the fastest flags that keep the bits: -O3 -mavx2 -ffp-contract=off. Only on a
/// machine with AVX2.
void convolveBlockedAvx2Build(std::span<const float> h, std::span<const float> x, std::span<float> y);

}  // namespace bench
