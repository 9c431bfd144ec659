#pragma once
// Computing a math channel over one lap: its postfix tokens run on the evaluation stack of
// this computation alone. Channel tokens push the lap's samples brought to the math
// channel's rate, numbers push a constant, a math channel token computes that channel one
// level deeper (nine levels at most) and filters it by its own filter, and operator and
// function tokens work on the top slots.

#include <cstdint>

#include "analysis/core/math_channels.h"
#include "analysis/core/outing_records.h"

namespace analysis::math {

struct MathOptions {
    /// "Auto Filter Compare ET": Delta of the elapsed time smooths its math channel.
    bool AutoFilterET = false;
};

/// Level 1 of a computation of math channel `channel` with `n` samples into `stack`;
/// the column holding n + 1 results, or -1 when a failure ended it or nothing was left.
/// `self` serves the channels the computation reads (and nested math channels of Delta).
std::int16_t ComputeMathChannel(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                                std::int16_t channel, std::int32_t n, core::MathEvaluationStack& stack,
                                core::MathChannelEvaluator& self, const MathOptions& options);

}  // namespace analysis::math
