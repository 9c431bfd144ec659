/*
 * Computes a math channel's samples for one lap by running its compiled postfix tokens on a stack
 * of operands. An operand is a constant, a view of a channel's own samples or a column of n + 1
 * floats, and is turned into a column only when something must write to it or return it. Columns
 * live in the caller's stack object and are reused through a free list. Formulas that can be fused
 * skip all this and run in a single pass. A negative result means failure; otherwise it is the
 * index of the result column.
 */
#include "analysis/math/math_evaluator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/filters.h"
#include "analysis/core/record_access.h"
#include "analysis/math/evaluation.h"
#include "analysis/math/fused_formula.h"
#include "analysis/math/sample_operations.h"
#include "platform/core/number_rules.h"

namespace analysis::math {
namespace {

// Bounds references from one math channel to another. The outermost formula is level 1, so one
// that refers to itself runs nine times, and the reference met at level 9 gets a default operand
// instead of recursing on.
constexpr int kDeepestLevel = 9;

}  // namespace

Evaluation::Evaluation(core::FolderRecord& folder_, std::int16_t slot_, std::int16_t lap_, std::int16_t top_,
                       std::int32_t n_, core::MathEvaluationStack& stack, core::MathChannelEvaluator& self_,
                       const MathOptions& options_)
    : folder(folder_), slot(slot_), lap(lap_), top(top_), n(n_), self(self_), options(options_),
      m_stack(stack) {
    // Columns of an earlier evaluation are dropped here, so its result has to be read before the
    // same stack is used again.
    m_stack.Clear();
    // A compiled channel holds at most 129 tokens: its slots are reserved once.
    slots.reserve(16);
}

// A new column is zeroed but a reused one keeps its old values, so the taker must write all n + 1
// entries. Columns are handed out by index, which stays right when the list grows.
std::size_t Evaluation::takeColumn() {
    if (!m_free.empty()) {
        const std::size_t c = m_free.back();
        m_free.pop_back();
        return c;
    }
    m_stack.Columns.emplace_back(static_cast<std::size_t>(n) + 1, 0.0f);
    return m_stack.Columns.size() - 1;
}

// Views and scalars own no column. Releasing a column twice would put its index on the free list
// twice and let two operands share it.
void Evaluation::release(const Operand& operand) {
    if (operand.form == Operand::Form::Column) m_free.push_back(operand.column);
}

// Index n is the extra entry behind the samples: a column stores it, the other forms keep it in
// `tail`.
float Evaluation::at(const Operand& operand, std::int32_t i) {
    switch (operand.form) {
    case Operand::Form::Column: return m_stack.Columns[operand.column][static_cast<std::size_t>(i)];
    case Operand::Form::View: return i < n ? operand.view[static_cast<std::size_t>(i)] : operand.tail;
    case Operand::Form::Scalar: break;
    }
    return i < n ? operand.scalar : operand.tail;
}

// Rewrites the operand itself as the owner of a column, leaving a viewed channel's samples
// untouched. With n = 3, a scalar 2 with tail 0 becomes 2, 2, 2, 0.
float* Evaluation::materialize(Operand& operand) {
    if (operand.form == Operand::Form::Column) return data(operand);
    const std::size_t c = takeColumn();
    float* out = m_stack.Columns[c].data();
    if (operand.form == Operand::Form::View) {
        std::copy_n(operand.view.data(), n, out);
    } else {
        std::fill_n(out, n, operand.scalar);
    }
    out[n] = operand.tail;
    operand = Operand{Operand::Form::Column, c, {}, 0.0f, 0.0f};
    return out;
}

// The token text is the channel's number. False means the formula cannot be evaluated, and
// runLevel then gives -1.
bool Evaluation::pushChannel(std::string_view text, std::int16_t& lastChannel) {
    auto c = platform::cint(platform::Val(text));
    if (!c) return false;
    lastChannel = *c;
    core::OutingRecord& o = outing();
    if (!core::channelAt(o, *c)) return false;
    // The data is requested before the lap record is looked up, so that the samples read below are
    // those this call provides. `self` lets it compute a math channel if need be.
    core::GetChannelData(folder, slot, lap, *c, &self);
    const core::LapChannelRecord* record = core::lapChannelAt(o, lap, *c);
    if (!record) return false;
    const core::SampleArray& samples = record->Samples;
    // Source samples per result sample: a 100 Hz channel in a 50 Hz formula gives 2, a 25 Hz one
    // gives 0.5.
    const float ratio = o.Channels[static_cast<std::size_t>(*c)].SampleRate /
                        o.Channels[static_cast<std::size_t>(top)].SampleRate;
    if (n == 0) {
        push(Operand{});
        return true;
    }
    // At equal rates the samples are viewed in place without a copy. More than n samples are fine,
    // fewer would let the view be read past its end.
    if (ratio == 1.0f) {
        if (samples.size() < static_cast<std::size_t>(n)) return false;
        push(Operand{Operand::Form::View, 0, samples, 0.0f, 0.0f});
        return true;
    }
    const std::size_t column = takeColumn();
    float* out = m_stack.Columns[column].data();
    const double step = ratio;
    const auto size = static_cast<double>(samples.size());
    for (std::int32_t i = 0; i < n; ++i) {
        const double j = resampledIndex(step, i);
        // Written as a negation so that a NaN index, as from two zero rates, fails as well. The
        // column goes back to the free list before leaving.
        if (!(j < size)) {
            m_free.push_back(column);
            return false;
        }
        out[i] = samples[static_cast<std::size_t>(j)];
    }
    // The column may be a reused one, so the extra entry has to be set explicitly.
    out[n] = 0.0f;
    push(Operand{Operand::Form::Column, column, {}, 0.0f, 0.0f});
    return true;
}

// Filters the top slot with the settings of the referenced channel, so the outer formula works on
// filtered values. The outermost channel's own filter is not applied in this evaluation.
void Evaluation::applyMathChannelFilter(std::int16_t channel) {
    if (slots.empty()) return;
    const core::ChannelRecord* rec = core::channelAt(outing(), channel);
    if (!rec || !core::SelectsFilter(rec->FilterType)) return;
    float* values = materialize(slots.back());
    const auto size = static_cast<std::size_t>(n) + 1;
    // The result goes to a second buffer because the unfiltered values are still needed, both as
    // input and for the part the filter does not fill.
    core::SampleColumn filtered(size);
    const auto count = core::ApplyChannelFilterInto(core::FilterSettings::of(*rec),
                                                    std::span<const float>(values, size), filtered);
    if (!count) return;
    // A filter that gives fewer values leaves the rest of the slot unfiltered.
    std::copy(values + *count, values + size, filtered.begin() + static_cast<std::ptrdiff_t>(*count));
    // Exchanges the storage under the same index, so the operand stays valid; `values` no longer
    // points at the column afterwards.
    m_stack.Columns[slots.back().column].swap(filtered);
}

// A referenced formula runs on the same slots, so its result lands where the outer formula expects
// an operand. The return value is the index of the top slot, or -1 when there is none or a token
// fails.
std::int16_t Evaluation::runLevel(std::int16_t channel, int level) {
    core::OutingRecord& o = outing();
    // Math channels follow the logged ones and three more: with 10 logged channels, channel 14 is
    // compiled record 1.
    const int k = channel - o.LoggedChannelCount - 3;
    if (k < 0 || static_cast<std::size_t>(k) >= o.CompiledMath.size()) return -1;
    std::int16_t lastChannel = 0;
    // The record is looked up again after every token: a nested computation may reach other
    // outings, but never resizes this one's compiled records.
    const std::size_t tokenCount = o.CompiledMath[static_cast<std::size_t>(k)].Tokens.size();
    for (std::size_t t = 0; t < tokenCount; ++t) {
        const core::PostfixToken& token = outing().CompiledMath[static_cast<std::size_t>(k)].Tokens[t];
        switch (token.Kind) {
        case core::kTokenChannel:
            if (!pushChannel(token.Text, lastChannel)) return -1;
            break;
        case core::kTokenMathChannel: {
            auto m = platform::cint(platform::Val(token.Text));
            if (!m) return -1;
            lastChannel = *m;
            if (level < kDeepestLevel) {
                (void)runLevel(*m, level + 1);
                applyMathChannelFilter(*m);
            } else {
                // An operand is pushed even here, so that the operators after it find the number
                // they expect.
                push(Operand{});
            }
            break;
        }
        case core::kTokenNumber: {
            const double v = platform::Val(token.Text);
            // Converting a double beyond the float range is undefined, so such a number fails the
            // formula.
            if (std::fabs(v) > FLT_MAX) return -1;
            push(Operand{Operand::Form::Scalar, 0, {}, static_cast<float>(v), 0.0f});
            break;
        }
        case core::kTokenOperator: {
            const std::string word = token.Text;
            // Receives the number of the channel token met last at this level, since an operator
            // has no other way to learn which channel its operand came from.
            ApplyMathOperator(*this, word, lastChannel);
            break;
        }
        default: break;
        }
    }
    return static_cast<std::int16_t>(static_cast<int>(slots.size()) - 1);
}

std::int16_t ComputeMathChannel(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap,
                                std::int16_t channel, std::int32_t n, core::MathEvaluationStack& stack,
                                core::MathChannelEvaluator& self, const MathOptions& options) {
    // A negative n is refused before it can size a column; n = 0 is allowed and gives a column
    // with just the extra entry.
    if (slot < 0 || slot >= core::kOutingSlots || n < 0) return -1;
    core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(slot)];
    if (!core::channelAt(o, channel)) return -1;
    // An element-wise formula runs in one pass; anything it leaves is evaluated token by token.
    core::SampleColumn out;
    if (computeFused(folder, slot, lap, channel, n, self, out)) {
        // Cleared first so that the fused result is column 0, the index returned.
        stack.Clear();
        stack.Columns.push_back(std::move(out));
        return 0;
    }
    Evaluation e(folder, slot, lap, channel, n, stack, self, options);
    const std::int16_t result = e.runLevel(channel, 1);
    if (result < 0 || e.slots.empty()) return -1;
    // A formula that is just one channel or one number ends as a view or scalar, but the caller is
    // given a column index, so it is written out here.
    e.materialize(e.slots.back());
    return static_cast<std::int16_t>(e.slots.back().column);
}

}  // namespace analysis::math
