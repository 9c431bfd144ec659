#pragma once
// The evaluation stack of one computation. A slot is a column of the stack's storage, a view
// of a channel's lap samples read at the math channel's own rate, or one value for every
// sample; views and values become columns only when a step writes into them, so pushing an
// operand copies nothing. Index n of a slot (read only by Deriv and Integ) is 0 for a pushed
// operand, as the storage of a push holds it.

#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/core/math_channels.h"
#include "analysis/core/outing_records.h"
#include "analysis/core/sample_array.h"
#include "analysis/math/math_evaluator.h"

namespace analysis::math {

struct Operand {
    enum class Form { Column, View, Scalar };
    Form form = Form::Scalar;
    std::size_t column = 0;  // Column
    core::SampleArray view;  // View: samples 0 .. n - 1 of a channel
    float scalar = 0.0f;     // Scalar: the value at 0 .. n - 1
    float tail = 0.0f;       // View and Scalar: the value at index n
};

class Evaluation {
public:
    Evaluation(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t top,
               std::int32_t n, core::MathEvaluationStack& stack, core::MathChannelEvaluator& self,
               const MathOptions& options);

    core::FolderRecord& folder;
    const std::int16_t slot;
    const std::int16_t lap;
    const std::int16_t top;  // the math channel the computation was started for
    const std::int32_t n;
    core::MathChannelEvaluator& self;
    const MathOptions& options;
    std::vector<Operand> slots;

    core::OutingRecord& outing() { return folder.Outings[static_cast<std::size_t>(slot)]; }
    /// Runs the tokens of math channel `channel` at nesting level `level`; -1 on failure.
    std::int16_t runLevel(std::int16_t channel, int level);
    /// The top slot as a column of n + 1 values that may be written.
    float* materialize(Operand& operand);
    /// A column's values.
    float* data(const Operand& operand) { return m_stack.Columns[operand.column].data(); }
    /// A fresh column of n + 1 values.
    std::size_t takeColumn();
    /// Gives the slot's column back for reuse.
    void release(const Operand& operand);
    void push(Operand operand) { slots.push_back(std::move(operand)); }
    /// Value of a slot at index i (0 .. n).
    float at(const Operand& operand, std::int32_t i);

private:
    bool pushChannel(std::string_view text, std::int16_t& lastChannel);
    void applyMathChannelFilter(std::int16_t channel);

    core::MathEvaluationStack& m_stack;
    std::vector<std::size_t> m_free;
};

/// Applies one operator or function word to the top slots.
void ApplyMathOperator(Evaluation& e, std::string_view word, std::int16_t lastChannel);

/// Delta of the top slot against the folder's datum lap.
void ApplyDelta(Evaluation& e, Operand& top, std::int16_t lastChannel);

}  // namespace analysis::math
