#pragma once
// Element-wise formulas in one pass. A math channel whose tokens all work sample by sample
// (channels, numbers, the two-operand operators and the one-operand functions) is computed in
// one pass over its samples: the tokens become a few steps over groups of samples, so every
// operand is read once, every result written once, and the steps' loops vectorise. The steps
// compute through the same per-sample rules as the operator-by-operator evaluation, so the
// results have the same bits.

#include <cstdint>
#include <vector>

#include "analysis/core/math_channels.h"
#include "analysis/core/outing_records.h"

namespace analysis::math {

/// Whether every token works sample by sample: no math channel reference and none of the
/// lap-wide and window functions or Delta.
bool isElementWise(const std::vector<core::PostfixToken>& tokens);

/// Samples 0 .. n - 1 of element-wise math channel `channel` over the lap into `out`, which
/// grows to n + 1 values where it holds fewer (index n is left as it is, 0 in new values).
/// False, with `out` partly written, where the formula
/// leaves the one pass to the operator-by-operator evaluation: a token that ends the
/// computation, a "%" whose right operand rounds to 0, or nothing left on the stack.
bool computeFused(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                  std::int32_t n, core::MathChannelEvaluator& self, std::vector<float>& out);
/// The same into a column whose growth is not filled beforehand.
bool computeFused(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                  std::int32_t n, core::MathChannelEvaluator& self, core::SampleColumn& out);

}  // namespace analysis::math
