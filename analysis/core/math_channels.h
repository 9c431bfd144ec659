#pragma once
// What the outing data core needs of the math channel evaluator: an evaluation of one math
// channel over one lap onto a stack that belongs to that evaluation alone, so a nested
// evaluation (a datum-lap look-up that reaches another math channel) cannot overwrite it.

#include <cstdint>
#include <vector>

#include "analysis/core/outing_records.h"
#include "analysis/core/sample_array.h"

namespace analysis::core {

/// The scratch columns of one math evaluation; column k holds n + 1 samples.
struct MathEvaluationStack {
    std::vector<SampleColumn> Columns;

    std::int16_t Depth() const { return static_cast<std::int16_t>(Columns.size()); }
    void Clear() { Columns.clear(); }
};

/// The math channel evaluator. The default evaluates nothing: every math channel reads as
/// zeros until the math subsystem plugs in its own.
class MathChannelEvaluator {
public:
    virtual ~MathChannelEvaluator() = default;

    /// Evaluates math channel `channel` over lap `lap` of outing `slot` of `folder` into
    /// `stack`; returns the column holding n + 1 results, or -1 when there are none.
    virtual std::int16_t ComputeMathChannel(FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                                            std::int16_t channel, std::int32_t n, MathEvaluationStack& stack);
    /// Compiles the math definitions into the outing's compiled math records.
    virtual void CompileOutingMath(OutingRecord& outing);
    /// Sample rate of each math channel from the channels its expression refers to; with
    /// none referred to, 1.0 sample per ms.
    virtual void SetMathChannelRates(OutingRecord& outing);
};

/// Math channel k gets channel id 1027 + k.
void AssignMathChannelIds(OutingRecord& outing);

}  // namespace analysis::core
