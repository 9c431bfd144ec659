// Operator and function words on the evaluation stack: the fifteen two-operand operators,
// the one-operand functions and the lap-wide and window functions, each a pass over the
// operand's samples with the per-sample rules of sample_operations.h.
#include <cmath>
#include <limits>
#include <optional>

#include "analysis/core/record_access.h"
#include "analysis/math/evaluation.h"
#include "analysis/math/sample_operations.h"

namespace analysis::math {
namespace {

using Form = Operand::Form;

// An operand's samples 0 .. n - 1: a pointer, or one value.
struct Source {
    // A null pointer means every sample is s, so a caller tests p before it reads either field.
    const float* p = nullptr;
    float s = 0.0f;
};

// The choice between array and single value is made once, outside the loops, so no loop tests it
// per sample. out may be the same column as a.p or b.p, because index i is read before it is
// written and no other index is touched.
template <typename F>
void binaryLoop(float* out, Source a, Source b, std::int32_t n, F f) {
    if (a.p && b.p) {
        for (std::int32_t i = 0; i < n; ++i) out[i] = f(a.p[i], b.p[i]);
    } else if (a.p) {
        const float bs = b.s;
        for (std::int32_t i = 0; i < n; ++i) out[i] = f(a.p[i], bs);
    } else if (b.p) {
        const float as = a.s;
        for (std::int32_t i = 0; i < n; ++i) out[i] = f(as, b.p[i]);
    } else {
        const float r = f(a.s, b.s);
        for (std::int32_t i = 0; i < n; ++i) out[i] = r;
    }
}

// The pointer leads into the operand's own storage, so it stays useful only while that column is
// held; callers take it before they rewrite or release the operand.
Source sourceOf(Evaluation& e, const Operand& o) {
    switch (o.form) {
    case Form::Column: return {e.data(o), 0.0f};
    case Form::View: return {o.view.data(), 0.0f};
    case Form::Scalar: break;
    }
    return {nullptr, o.scalar};
}

// The column the result of a over b goes to: a's own, else b's, else a new one; index n
// keeps a's value.
float* resultColumn(Evaluation& e, Operand& a, Operand& b) {
    if (a.form == Form::Column) return e.data(a);
    // Read before a is replaced below, as the new Operand carries a tail of 0.
    const float tail = a.tail;
    if (b.form == Form::Column) {
        a = Operand{Form::Column, b.column, {}, 0.0f, 0.0f};
        b.form = Form::Scalar;  // its column now belongs to a
    } else {
        a = Operand{Form::Column, e.takeColumn(), {}, 0.0f, 0.0f};
    }
    float* out = e.data(a);
    // When b's column is taken over, this also replaces b's value at index n, so the left operand
    // decides that entry in each case.
    out[e.n] = tail;
    return out;
}

template <typename F>
void arithmetic(Evaluation& e, Operand& a, Operand& b, F f) {
    // Two single values stay a single value: no column is taken, and a's tail is left alone.
    if (a.form == Form::Scalar && b.form == Form::Scalar) {
        a.scalar = f(a.scalar, b.scalar);
        return;
    }
    // Both sources are taken before resultColumn, which rewrites a and may turn b into a scalar;
    // afterwards the operands no longer tell where their samples were.
    const Source sa = sourceOf(e, a);
    const Source sb = sourceOf(e, b);
    float* out = resultColumn(e, a, b);
    binaryLoop(out, sa, sb, e.n, f);
}

// Integer operators: an overflow gives 0 at that sample, a stop keeps the left operand from
// that sample on.
void integer(Evaluation& e, Operand& a, Operand& b, BinaryOperator op) {
    if (a.form == Form::Scalar && b.form == Form::Scalar) {
        float r = 0.0f;
        switch (integerSample(op, a.scalar, b.scalar, r)) {
        case IntegerOutcome::Value: a.scalar = r; break;
        case IntegerOutcome::Overflow: a.scalar = 0.0f; break;
        case IntegerOutcome::Stop: break;
        }
        return;
    }
    // From here a's column serves as both left operand and result: out[i] is read, then
    // overwritten.
    const Source sb = sourceOf(e, b);
    float* out = e.materialize(a);
    for (std::int32_t i = 0; i < e.n; ++i) {
        float r = 0.0f;
        const float bi = sb.p ? sb.p[i] : sb.s;
        const IntegerOutcome outcome = integerSample(op, out[i], bi, r);
        // For "%" with left samples 5, 6, 7 and right samples 2, 0, 4, the first gives 1 and the
        // second stops, so the column ends as 1, 6, 7.
        if (outcome == IntegerOutcome::Stop) return;
        out[i] = outcome == IntegerOutcome::Value ? r : 0.0f;
    }
}

template <BinaryOperator Op>
void arithmetic(Evaluation& e, Operand& a, Operand& b) {
    arithmetic(e, a, b, [](float x, float y) { return arithmeticSample<Op>(x, y); });
}

// True means that the word was an operator, even if too few operands were there to compute
// anything, so the caller does not go on to look it up as a function.
bool twoOperands(Evaluation& e, std::string_view w) {
    const auto which = binaryOperatorOf(w);
    if (!which) return false;
    if (e.slots.size() < 2) {
        // Fewer than two operands: the slot count still drops, nothing is computed.
        if (!e.slots.empty()) {
            e.release(e.slots.back());
            e.slots.pop_back();
        }
        return true;
    }
    // The top slot is the right operand: with 10 below 4, "-" gives 10 - 4 = 6. It is moved out
    // and popped first, so that back() is then the left operand, which receives the result in
    // place.
    Operand b = std::move(e.slots.back());
    e.slots.pop_back();
    Operand& a = e.slots.back();
    using enum BinaryOperator;
    switch (*which) {
    case Add: arithmetic<Add>(e, a, b); break;
    case Subtract: arithmetic<Subtract>(e, a, b); break;
    case Multiply: arithmetic<Multiply>(e, a, b); break;
    case Divide: arithmetic<Divide>(e, a, b); break;
    case Power: arithmetic(e, a, b, powerSample); break;
    case Greater: arithmetic<Greater>(e, a, b); break;
    case GreaterOrEqual: arithmetic<GreaterOrEqual>(e, a, b); break;
    case Less: arithmetic<Less>(e, a, b); break;
    case LessOrEqual: arithmetic<LessOrEqual>(e, a, b); break;
    case Equal: arithmetic<Equal>(e, a, b); break;
    case NotEqual: arithmetic<NotEqual>(e, a, b); break;
    case And:
    case Or:
    case Xor:
    case Modulo: integer(e, a, b, *which); break;
    }
    // Released only now, because the loops read b's samples through a pointer. If a took over b's
    // column, b is a scalar by this point and no longer names it.
    e.release(b);
    return true;
}

// Applies f to samples 0 to n - 1 only; the value at index n is carried over without f.
void eachSample(Evaluation& e, Operand& top, float (*f)(float)) {
    if (top.form == Form::Scalar) {
        top.scalar = f(top.scalar);
        return;
    }
    const Source s = sourceOf(e, top);
    // A view's samples are not written to: the results go to a new column, while s still points at
    // the view. A column is worked on in place.
    if (top.form == Form::View) {
        const float tail = top.tail;
        top = Operand{Form::Column, e.takeColumn(), {}, 0.0f, 0.0f};
        e.data(top)[e.n] = tail;
    }
    float* out = e.data(top);
    for (std::int32_t i = 0; i < e.n; ++i) out[i] = f(s.p[i]);
}

// The same value at samples 0 .. n - 1; index n keeps what it held.
void fill(Evaluation& e, Operand& top, float v) {
    // Fetched before the release, since it may lie in the column being given back.
    const float tail = e.at(top, e.n);
    e.release(top);
    top = Operand{Form::Scalar, 0, {}, v, tail};
}

// Searches for a smallest value start at plus this and for a largest at minus this, so a minimum
// is never above 4294967296 and a maximum never below its negative.
constexpr float kStartExtreme = 4294967296.0f;

// False only for a word that is none of its own. True may also mean that the operand was left as
// it was, as for too few samples or a missing channel record.
bool lapWide(Evaluation& e, Operand& top, std::string_view w, std::int16_t lastChannel) {
    const std::int32_t n = e.n;
    const auto rateOfLast = [&]() -> std::optional<float> {
        const core::ChannelRecord* rec = core::channelAt(e.outing(), lastChannel);
        if (!rec) return std::nullopt;
        return rec->SampleRate;
    };
    if (w == "Deriv" || w == "Integ") {
        const auto r = rateOfLast();
        if (!r || n < 3) return true;
        float* x = e.materialize(top);
        if (w == "Deriv") {
            // The last pass, i = n - 3, reads index n, the extra entry of the column. Going
            // upwards keeps x[i + 3] unchanged until it is read. With rate 0.1 and samples 0, 1,
            // 2, 3, x[0] becomes 3 * 333 * 0.1 = 99.9. Entries from n - 2 on keep the operand's
            // values.
            for (std::int32_t i = 0; i + 3 <= n; ++i) {
                const float d = x[i + 3] - x[i];
                x[i] = static_cast<float>(static_cast<double>(d) * 333.0 * static_cast<double>(*r));
            }
        } else {
            float sum = 0.0f;
            const double divisor = static_cast<double>(*r) * 4000.0;
            // Each entry adds a quarter of four neighbours, over 1000 times the rate, to the
            // running sum. With rate 0.1 and samples of 10, q is 40 / 400 = 0.1, so the results
            // run 0.1, 0.2 and so on.
            for (std::int32_t i = 0; i + 3 <= n; ++i) {
                float q = static_cast<float>(static_cast<double>(x[i]) + x[i + 1] + x[i + 2] + x[i + 3]);
                q = static_cast<float>(q / divisor);
                x[i] = static_cast<float>(static_cast<double>(q) + sum);
                sum = x[i];
            }
        }
        return true;
    }
    if (w == "Min" || w == "Max") {
        if (n == 0) return true;
        float* x = e.materialize(top);
        const bool low = w == "Min";
        // A running extreme, not one value for the lap: samples 3, 1, 2 give 3, 1, 1 for Min and
        // 3, 3, 3 for Max.
        float m = low ? kStartExtreme : -kStartExtreme;
        for (std::int32_t i = 0; i < n; ++i) {
            if (low ? x[i] < m : x[i] > m) m = x[i];
            x[i] = m;
        }
        return true;
    }
    if (w == "Ceil" || w == "Floor" || w == "Avg" || w == "Gate_Avg" || w == "Start" || w == "End") {
        if (n == 0) return true;
        float v = 0.0f;
        if (w == "Start") {
            v = e.at(top, 0);
        } else if (w == "End") {
            v = e.at(top, n - 1);
        } else {
            const Source s = sourceOf(e, top);
            const auto x = [&](std::int32_t i) { return s.p ? s.p[i] : s.s; };
            if (w == "Ceil" || w == "Floor") {
                // Here Ceil is the largest sample of the lap and Floor the smallest, not a
                // rounding of each sample.
                const bool high = w == "Ceil";
                float m = high ? -kStartExtreme : kStartExtreme;
                for (std::int32_t i = 0; i < n; ++i) {
                    if (high ? x(i) > m : x(i) < m) m = x(i);
                }
                v = m;
            } else {
                const bool gated = w == "Gate_Avg";
                float sum = 0.0f;
                std::int32_t count = 0;
                for (std::int32_t i = 0; i < n; ++i) {
                    // Zero samples count neither in the sum nor in the divisor: 0, 4, 0, 8 gives
                    // 12 / 2 = 6 for Gate_Avg, but 12 / 4 = 3 for Avg.
                    if (gated && x(i) == 0.0f) continue;
                    sum = sum + x(i);
                    ++count;
                }
                if (!gated) {
                    v = static_cast<float>(static_cast<double>(sum) / n);
                } else {
                    // With every sample 0 nothing was counted; sum is still 0 and is returned
                    // without a division.
                    v = count > 0 ? static_cast<float>(static_cast<double>(sum) / count) : sum;
                }
            }
        }
        fill(e, top, v);
        return true;
    }
    return false;
}

}  // namespace

void ApplyMathOperator(Evaluation& e, std::string_view word, std::int16_t lastChannel) {
    // A minus with nothing under its operand negates it.
    if (word == "-" && e.slots.size() <= 1) {
        if (!e.slots.empty()) eachSample(e, e.slots.back(), [](float x) { return -x; });
        return;
    }
    if (twoOperands(e, word)) return;
    if (e.slots.empty()) return;
    Operand& top = e.slots.back();
    if (const SampleFunction f = sampleFunctionOf(word)) {
        eachSample(e, top, f);
    } else if (word == "Delta") {
        ApplyDelta(e, top, lastChannel);
    } else if (!lapWide(e, top, word, lastChannel)) {
        fill(e, top, 0.0f);  // an unrecognised word
    }
}

}  // namespace analysis::math
