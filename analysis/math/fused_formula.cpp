#include "analysis/math/fused_formula.h"

// Eight samples pass between inlined steps only, never across a call, so the baseline build's
// note that 256-bit vectors are passed another way without AVX does not concern this file.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string_view>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/math/sample_operations.h"
#include "platform/core/number_rules.h"
#include "platform/core/vector_clones.h"

namespace analysis::math {
namespace {

// Samples of one group, a run of the pass. The channel operands move on a group at a time; the
// spilled values and the constants have a group of their own. A group is long enough that
// moving the operands on costs little beside its samples.
constexpr std::int32_t kGroup = 1024;
// Samples the steps take at once: a few vectors.
constexpr std::int32_t kWidth = sizeof(SampleLanes) / sizeof(float);
constexpr std::int32_t kVectors = 8;
constexpr std::int32_t kLanes = kWidth * kVectors;

// Where an operand lies: an entry of the pointer table, which holds the spilled stack positions
// (one group each), the constants (a group of the same value) and the channel operands (moved
// on to each group's samples). While the tokens are translated an operand names its kind in
// its top bits; the table's order is known only at the end.
using Operand = std::uint32_t;
constexpr Operand kConstantOperand = 1u << 30;
constexpr Operand kInputOperand = 2u << 30;
constexpr Operand kOperandIndex = kConstantOperand - 1;

// The steps work on one value, the accumulator, as a stack machine of one register: Load sets
// it, Spill keeps it for later in a stack position's group, Binary, Integer and Power combine
// it with an operand (on either side), LoadBinary sets it to two operands combined, Negate and
// Function change it.
enum class Code : std::uint8_t { Load, Spill, Binary, LoadBinary, Integer, Power, Negate, Function };

struct Step {
    Code code = Code::Load;
    BinaryOperator op = BinaryOperator::Add;
    bool operandFirst = false;  // x op accumulator, not accumulator op x
    SampleFunction function = nullptr;
    Operand x = 0;              // the operand, or the spilled position
    Operand y = 0;              // LoadBinary: the right operand
    std::uint8_t dispatch = 0;  // the case of the pass (dispatchOf)
};

// One switch a step: the arithmetic and comparisons each have a case of their own, with the
// operand on either side.
constexpr std::uint8_t dispatchOf(Code code, BinaryOperator op, bool operandFirst) {
    if (code == Code::LoadBinary) return static_cast<std::uint8_t>(32 + static_cast<int>(op));
    if (code != Code::Binary) return static_cast<std::uint8_t>(64 + static_cast<int>(code));
    return static_cast<std::uint8_t>(static_cast<int>(op) * 2 + (operandFirst ? 1 : 0));
}

// A channel operand: its lap samples, read one to one or at `step` samples per sample.
struct Input {
    const float* samples = nullptr;
    double step = 1.0;
    bool direct = true;
};

// The formula as steps; after them the accumulator holds the result. The pointer table lists
// the spilled positions first, then the constants, then the inputs.
struct Program {
    std::vector<Step> steps;
    std::vector<Input> inputs;
    std::vector<float> constants;
    std::uint32_t spills = 0;

    Operand constantOperand(std::size_t k) const { return spills + static_cast<Operand>(k); }
    Operand inputOperand(std::size_t k) const { return spills + static_cast<Operand>(constants.size() + k); }
    /// An operand of the translation as its entry of the pointer table.
    Operand tableEntry(Operand o) const {
        const Operand index = o & kOperandIndex;
        if ((o & ~kOperandIndex) == kConstantOperand) return constantOperand(index);
        if ((o & ~kOperandIndex) == kInputOperand) return inputOperand(index);
        return index;
    }
};

// A stack position during the translation: the accumulator, a spilled value, a constant or an
// input. At most one position is in the accumulator.
struct Position {
    enum class Kind { Accumulator, Spilled, Constant, Input } kind = Kind::Constant;
    std::uint32_t index = 0;
    float value = 0.0f;  // Constant
};

bool wholeLapWord(std::string_view word) {
    static constexpr std::string_view kWholeLap[] = {"Delta", "Deriv", "Integ",    "Min",   "Max", "Avg",
                                                     "Ceil",  "Floor", "Gate_Avg", "Start", "End"};
    return std::find(std::begin(kWholeLap), std::end(kWholeLap), word) != std::end(kWholeLap);
}

float foldBinary(BinaryOperator op, float a, float b) {
    using enum BinaryOperator;
    switch (op) {
    case Add: return arithmeticSample<Add>(a, b);
    case Subtract: return arithmeticSample<Subtract>(a, b);
    case Multiply: return arithmeticSample<Multiply>(a, b);
    case Divide: return arithmeticSample<Divide>(a, b);
    case Power: return powerSample(a, b);
    case Greater: return arithmeticSample<Greater>(a, b);
    case GreaterOrEqual: return arithmeticSample<GreaterOrEqual>(a, b);
    case Less: return arithmeticSample<Less>(a, b);
    case LessOrEqual: return arithmeticSample<LessOrEqual>(a, b);
    case Equal: return arithmeticSample<Equal>(a, b);
    case NotEqual: return arithmeticSample<NotEqual>(a, b);
    case And:
    case Or:
    case Xor:
    case Modulo: break;
    }
    float r = 0.0f;
    switch (integerSample(op, a, b, r)) {
    case IntegerOutcome::Value: return r;
    case IntegerOutcome::Overflow: return 0.0f;
    case IntegerOutcome::Stop: break;
    }
    return a;  // a stop at the first sample keeps the left operand everywhere
}

// Translates the tokens into steps, reading the channel operands' lap samples as the
// operator-by-operator evaluation does; false where a token would end that evaluation or a
// word is not element-wise.
class Translation {
public:
    Translation(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t top,
                std::int32_t n, core::MathChannelEvaluator& self)
        : m_folder(folder), m_slot(slot), m_lap(lap), m_top(top), m_n(n), m_self(self) {}

    bool run(const std::vector<core::PostfixToken>& tokens, Program& program) {
        m_program = &program;
        for (const core::PostfixToken& token : tokens) {
            switch (token.Kind) {
            case core::kTokenChannel:
                if (!pushChannel(token.Text)) return false;
                break;
            case core::kTokenNumber: {
                const double v = platform::Val(token.Text);
                if (std::fabs(v) > FLT_MAX) return false;
                m_stack.push_back(constant(static_cast<float>(v)));
                break;
            }
            case core::kTokenOperator:
                if (!applyWord(token.Text)) return false;
                break;
            case core::kTokenMathChannel: return false;
            default: break;
            }
        }
        if (m_stack.empty()) return false;
        load(m_stack.back());
        for (Step& step : program.steps) {
            step.x = program.tableEntry(step.x);
            step.y = program.tableEntry(step.y);
            step.dispatch = dispatchOf(step.code, step.op, step.operandFirst);
        }
        return true;
    }

private:
    static Position constant(float v) { return {Position::Kind::Constant, 0, v}; }

    Operand operandOf(const Position& p) {
        switch (p.kind) {
        case Position::Kind::Accumulator:  // never an operand: the steps take it as it stands
        case Position::Kind::Spilled: return p.index;
        case Position::Kind::Input: return kInputOperand | p.index;
        case Position::Kind::Constant: break;
        }
        auto& constants = m_program->constants;
        const auto found = std::find_if(constants.begin(), constants.end(),
                                        [&](float c) { return std::memcmp(&c, &p.value, sizeof c) == 0; });
        if (found != constants.end())
            return kConstantOperand | static_cast<Operand>(found - constants.begin());
        constants.push_back(p.value);
        return kConstantOperand | static_cast<Operand>(constants.size() - 1);
    }

    bool pushChannel(std::string_view text) {
        const auto c = platform::cint(platform::Val(text));
        if (!c) return false;
        core::OutingRecord& o = m_folder.Outings[static_cast<std::size_t>(m_slot)];
        if (!core::channelAt(o, *c)) return false;
        core::GetChannelData(m_folder, m_slot, m_lap, *c, &m_self);
        const core::LapChannelRecord* record = core::lapChannelAt(o, m_lap, *c);
        if (!record) return false;
        const core::SampleArray& samples = record->Samples;
        const float ratio = o.Channels[static_cast<std::size_t>(*c)].SampleRate /
                            o.Channels[static_cast<std::size_t>(m_top)].SampleRate;
        Input input{samples.data(), ratio, ratio == 1.0f};
        if (input.direct) {
            if (samples.size() < static_cast<std::size_t>(m_n)) return false;
        } else {
            // The index grows with the sample, so the last sample's index is the highest.
            if (!(ratio >= 0.0f) ||
                !(resampledIndex(input.step, m_n - 1) < static_cast<double>(samples.size())))
                return false;
        }
        m_stack.push_back(
            {Position::Kind::Input, static_cast<std::uint32_t>(m_program->inputs.size()), 0.0f});
        m_program->inputs.push_back(input);
        return true;
    }

    void emit(Code code, Operand x = 0, BinaryOperator op = BinaryOperator::Add, bool operandFirst = false,
              SampleFunction f = nullptr) {
        m_program->steps.push_back(Step{code, op, operandFirst, f, x, 0, 0});
    }

    // Puts position p into the accumulator, spilling the position that held it.
    void load(Position& p) {
        if (p.kind == Position::Kind::Accumulator) return;
        spillAccumulator();
        emit(Code::Load, operandOf(p));
        p = {Position::Kind::Accumulator, static_cast<std::uint32_t>(&p - m_stack.data()), 0.0f};
    }

    void spillAccumulator() {
        for (std::size_t q = 0; q < m_stack.size(); ++q) {
            if (m_stack[q].kind != Position::Kind::Accumulator) continue;
            const auto spill = static_cast<std::uint32_t>(q);
            emit(Code::Spill, spill);
            m_program->spills = std::max(m_program->spills, spill + 1);
            m_stack[q] = {Position::Kind::Spilled, spill, 0.0f};
        }
    }

    void unary(Code code, SampleFunction f) {
        Position& top = m_stack.back();
        if (top.kind == Position::Kind::Constant) {
            top.value = code == Code::Negate ? -top.value : f(top.value);
            return;
        }
        load(top);
        emit(code, 0, BinaryOperator::Add, false, f);
    }

    void binary(BinaryOperator op) {
        Position b = m_stack.back();
        m_stack.pop_back();
        Position& a = m_stack.back();
        if (a.kind == Position::Kind::Constant && b.kind == Position::Kind::Constant) {
            a.value = foldBinary(op, a.value, b.value);
            return;
        }
        const Code code = op == BinaryOperator::Power ? Code::Power
                          : isIntegerOperator(op)     ? Code::Integer
                                                      : Code::Binary;
        if (b.kind == Position::Kind::Accumulator) {
            emit(code, operandOf(a), op, true);
        } else if (a.kind != Position::Kind::Accumulator && code == Code::Binary) {
            spillAccumulator();
            emit(Code::LoadBinary, operandOf(a), op);
            m_program->steps.back().y = operandOf(b);
        } else {
            load(a);
            emit(code, operandOf(b), op, false);
        }
        a = {Position::Kind::Accumulator, static_cast<std::uint32_t>(m_stack.size() - 1), 0.0f};
    }

    bool applyWord(std::string_view word) {
        // A minus with nothing under its operand negates it.
        if (word == "-" && m_stack.size() <= 1) {
            if (!m_stack.empty()) unary(Code::Negate, nullptr);
            return true;
        }
        if (const auto op = binaryOperatorOf(word)) {
            if (m_stack.size() < 2) {
                // Fewer than two operands: the slot count still drops, nothing is computed.
                if (!m_stack.empty()) m_stack.pop_back();
            } else {
                binary(*op);
            }
            return true;
        }
        if (m_stack.empty()) return true;
        if (const SampleFunction f = sampleFunctionOf(word)) {
            unary(Code::Function, f);
        } else if (wholeLapWord(word)) {
            return false;
        } else {
            m_stack.back() = constant(0.0f);  // an unrecognised word
        }
        return true;
    }

    core::FolderRecord& m_folder;
    const std::int16_t m_slot;
    const std::int16_t m_lap;
    const std::int16_t m_top;
    const std::int32_t m_n;
    core::MathChannelEvaluator& m_self;
    Program* m_program = nullptr;
    std::vector<Position> m_stack;
};

// The accumulator: a few vectors of samples, so a step has independent work for each. It is
// read and written only whole vector by whole vector, so it stays in registers; the steps
// that work sample by sample go through a copy.
struct Block {
    SampleLanes v[kVectors];
};

// Eight samples anywhere in memory.
using UnalignedLanes =
    float __attribute__((vector_size(sizeof(SampleLanes)), aligned(alignof(float)), may_alias));

[[gnu::always_inline]] inline SampleLanes lanesAt(const float* p) {
    return *reinterpret_cast<const UnalignedLanes*>(p);
}

[[gnu::always_inline]] inline void loadBlock(Block& acc, const float* p) {
    for (std::int32_t k = 0; k < kVectors; ++k) acc.v[k] = lanesAt(p + k * kWidth);
}

[[gnu::always_inline]] inline void storeBlock(float* p, const Block& acc) {
    for (std::int32_t k = 0; k < kVectors; ++k) *reinterpret_cast<UnalignedLanes*>(p + k * kWidth) = acc.v[k];
}

template <BinaryOperator Op>
[[gnu::always_inline]] inline void loadCombined(Block& acc, const float* x, const float* y) {
    for (std::int32_t k = 0; k < kVectors; ++k)
        acc.v[k] = arithmeticSample<Op>(lanesAt(x + k * kWidth), lanesAt(y + k * kWidth));
}

template <BinaryOperator Op, bool OperandFirst>
[[gnu::always_inline]] inline void combine(Block& acc, const float* x) {
    for (std::int32_t k = 0; k < kVectors; ++k) {
        const SampleLanes xk = lanesAt(x + k * kWidth);
        acc.v[k] = OperandFirst ? arithmeticSample<Op>(xk, acc.v[k]) : arithmeticSample<Op>(acc.v[k], xk);
    }
}

// The steps that work sample by sample: the integer operators, "^" and the functions; false
// when a "%" stops.
inline bool eachLane(const Step& s, const float* x, float* lanes) {
    switch (s.code) {
    case Code::Integer:
        for (std::int32_t l = 0; l < kLanes; ++l) {
            const float a = s.operandFirst ? x[l] : lanes[l];
            const float b = s.operandFirst ? lanes[l] : x[l];
            float r = 0.0f;
            switch (integerSample(s.op, a, b, r)) {
            case IntegerOutcome::Value: lanes[l] = r; break;
            case IntegerOutcome::Overflow: lanes[l] = 0.0f; break;
            case IntegerOutcome::Stop: return false;
            }
        }
        break;
    case Code::Power:
        for (std::int32_t l = 0; l < kLanes; ++l)
            lanes[l] = s.operandFirst ? powerSample(x[l], lanes[l]) : powerSample(lanes[l], x[l]);
        break;
    case Code::Function:
        for (std::int32_t l = 0; l < kLanes; ++l) lanes[l] = s.function(lanes[l]);
        break;
    default: break;
    }
    return true;
}

// A step as the pass runs it: its case and the entries of the pointer table its operands are
// read from, so a step finds its operands' samples for the group at hand in one load, and its
// case is looked up without a range check. The last step of a pass, the end, writes the
// accumulator out.
constexpr std::uint8_t kEndOfSteps = dispatchOf(Code::Function, BinaryOperator::Add, false) + 1;

struct PassStep {
    std::uint8_t dispatch = kEndOfSteps;
    const float* const* x = nullptr;
    const float* const* y = nullptr;  // LoadBinary: the right operand
    float* spill = nullptr;           // Spill: the position's group
    const Step* step = nullptr;       // the steps that work sample by sample
};

// Every step over samples `at` .. `at` + kLanes - 1 of the group into `out`; false when a
// "%" stops.
[[gnu::always_inline]] inline bool runLanes(const PassStep* steps, std::int32_t at, float* out) {
    Block acc{};
    for (const PassStep* s = steps;; ++s) {
        const float* x = *s->x + at;
        using enum BinaryOperator;
        switch (s->dispatch) {
        case dispatchOf(Code::Load, Add, false): loadBlock(acc, x); break;
        case dispatchOf(Code::Spill, Add, false): storeBlock(s->spill + at, acc); break;
        case dispatchOf(Code::Binary, Add, false): combine<Add, false>(acc, x); break;
        case dispatchOf(Code::Binary, Add, true): combine<Add, true>(acc, x); break;
        case dispatchOf(Code::Binary, Subtract, false): combine<Subtract, false>(acc, x); break;
        case dispatchOf(Code::Binary, Subtract, true): combine<Subtract, true>(acc, x); break;
        case dispatchOf(Code::Binary, Multiply, false): combine<Multiply, false>(acc, x); break;
        case dispatchOf(Code::Binary, Multiply, true): combine<Multiply, true>(acc, x); break;
        case dispatchOf(Code::Binary, Divide, false): combine<Divide, false>(acc, x); break;
        case dispatchOf(Code::Binary, Divide, true): combine<Divide, true>(acc, x); break;
        case dispatchOf(Code::Binary, Greater, false): combine<Greater, false>(acc, x); break;
        case dispatchOf(Code::Binary, Greater, true): combine<Greater, true>(acc, x); break;
        case dispatchOf(Code::Binary, GreaterOrEqual, false): combine<GreaterOrEqual, false>(acc, x); break;
        case dispatchOf(Code::Binary, GreaterOrEqual, true): combine<GreaterOrEqual, true>(acc, x); break;
        case dispatchOf(Code::Binary, Less, false): combine<Less, false>(acc, x); break;
        case dispatchOf(Code::Binary, Less, true): combine<Less, true>(acc, x); break;
        case dispatchOf(Code::Binary, LessOrEqual, false): combine<LessOrEqual, false>(acc, x); break;
        case dispatchOf(Code::Binary, LessOrEqual, true): combine<LessOrEqual, true>(acc, x); break;
        case dispatchOf(Code::Binary, Equal, false): combine<Equal, false>(acc, x); break;
        case dispatchOf(Code::Binary, Equal, true): combine<Equal, true>(acc, x); break;
        case dispatchOf(Code::Binary, NotEqual, false): combine<NotEqual, false>(acc, x); break;
        case dispatchOf(Code::Binary, NotEqual, true): combine<NotEqual, true>(acc, x); break;
        case dispatchOf(Code::LoadBinary, Add, false): loadCombined<Add>(acc, x, *s->y + at); break;
        case dispatchOf(Code::LoadBinary, Subtract, false): loadCombined<Subtract>(acc, x, *s->y + at); break;
        case dispatchOf(Code::LoadBinary, Multiply, false): loadCombined<Multiply>(acc, x, *s->y + at); break;
        case dispatchOf(Code::LoadBinary, Divide, false): loadCombined<Divide>(acc, x, *s->y + at); break;
        case dispatchOf(Code::LoadBinary, Greater, false): loadCombined<Greater>(acc, x, *s->y + at); break;
        case dispatchOf(Code::LoadBinary, GreaterOrEqual, false):
            loadCombined<GreaterOrEqual>(acc, x, *s->y + at);
            break;
        case dispatchOf(Code::LoadBinary, Less, false): loadCombined<Less>(acc, x, *s->y + at); break;
        case dispatchOf(Code::LoadBinary, LessOrEqual, false):
            loadCombined<LessOrEqual>(acc, x, *s->y + at);
            break;
        case dispatchOf(Code::LoadBinary, Equal, false): loadCombined<Equal>(acc, x, *s->y + at); break;
        case dispatchOf(Code::LoadBinary, NotEqual, false): loadCombined<NotEqual>(acc, x, *s->y + at); break;
        case dispatchOf(Code::Negate, Add, false):
            for (SampleLanes& v : acc.v) v = -v;
            break;
        case dispatchOf(Code::Integer, Add, false):
        case dispatchOf(Code::Power, Add, false):
        case dispatchOf(Code::Function, Add, false): {
            float lanes[kLanes];
            storeBlock(lanes, acc);
            if (!eachLane(*s->step, x, lanes)) return false;
            loadBlock(acc, lanes);
            break;
        }
        case kEndOfSteps: storeBlock(out, acc); return true;
        default: __builtin_unreachable();
        }
    }
}

// The pass over samples 0 .. n - 1, a group at a time. In the last, short group every operand
// repeats its last sample into the lanes past the end, so those lanes compute what the last
// sample computes and cannot stop where the samples do not.
QUORVANE_VECTOR_CLONES
bool runProgram(const Program& p, std::int32_t n, float* out) {
    const std::size_t operands = p.spills + p.constants.size() + p.inputs.size();
    // The groups: the spilled positions, the constants, the gathered inputs and a short result.
    std::vector<float> scratch((operands + 1) * kGroup);
    std::vector<const float*> from(operands + 1, scratch.data());  // Load and Spill steps read entry 0
    std::vector<float*> spills(std::max<std::size_t>(p.spills, 1));
    for (std::size_t r = 0; r < p.spills; ++r) {
        spills[r] = scratch.data() + r * kGroup;
        from[r] = spills[r];
    }
    for (std::size_t k = 0; k < p.constants.size(); ++k) {
        float* c = scratch.data() + p.constantOperand(k) * kGroup;
        std::fill_n(c, kGroup, p.constants[k]);
        from[p.constantOperand(k)] = c;
    }
    const float** inputs = from.data() + p.inputOperand(0);
    std::vector<PassStep> steps(p.steps.size() + 1);
    for (std::size_t k = 0; k < p.steps.size(); ++k) {
        const Step& s = p.steps[k];
        steps[k] = {s.dispatch, &from[s.x], &from[s.y], spills[s.code == Code::Spill ? s.x : 0], &s};
    }
    steps.back().x = from.data();
    float* const shortResult = scratch.data() + operands * kGroup;
    for (std::int32_t s = 0; s < n; s += kGroup) {
        const std::int32_t count = std::min(kGroup, n - s);
        for (std::size_t k = 0; k < p.inputs.size(); ++k) {
            const Input& in = p.inputs[k];
            if (in.direct && count == kGroup) {
                inputs[k] = in.samples + s;
                continue;
            }
            float* g = scratch.data() + p.inputOperand(k) * kGroup;
            for (std::int32_t i = 0; i < count; ++i) {
                const std::int32_t at = s + i;
                g[i] = in.direct ? in.samples[at]
                                 : in.samples[static_cast<std::size_t>(resampledIndex(in.step, at))];
            }
            std::fill(g + count, g + kGroup, g[count - 1]);
            inputs[k] = g;
        }
        float* to = count == kGroup ? out + s : shortResult;
        for (std::int32_t at = 0; at < kGroup; at += kLanes) {
            // Hidden from the optimiser, `at` stays one register: known, it becomes a counter of
            // its own for every operand and vector of the steps, too many to keep in registers,
            // so every step would load and every block update them in memory.
            __asm__("" : "+r"(at));
            if (!runLanes(steps.data(), at, to + at)) return false;
        }
        if (count < kGroup) std::copy_n(shortResult, count, out + s);
    }
    return true;
}

}  // namespace

bool isElementWise(const std::vector<core::PostfixToken>& tokens) {
    for (const auto& t : tokens) {
        if (t.Kind == core::kTokenMathChannel) return false;
        if (t.Kind == core::kTokenOperator && wholeLapWord(t.Text)) return false;
    }
    return true;
}

namespace {

template <typename Column>
bool computeFusedInto(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                      std::int32_t n, core::MathChannelEvaluator& self, Column& out) {
    if (n <= 0 || slot < 0 || slot >= core::kOutingSlots) return false;
    core::OutingRecord& o = folder.Outings[static_cast<std::size_t>(slot)];
    const int k = channel - o.LoggedChannelCount - 3;
    if (!core::channelAt(o, channel) || k < 0 || static_cast<std::size_t>(k) >= o.CompiledMath.size())
        return false;
    const std::vector<core::PostfixToken>& tokens = o.CompiledMath[static_cast<std::size_t>(k)].Tokens;
    if (!isElementWise(tokens)) return false;
    Program program;
    Translation translation(folder, slot, lap, channel, n, self);
    // Reading a channel never changes the outing's compiled records, so the tokens stay put.
    if (!translation.run(tokens, program)) return false;
    const auto size = static_cast<std::size_t>(n) + 1;
    if (out.size() < size) {
        // The pass writes samples 0 .. n - 1; only index n needs its 0.
        out.resize(size);
        out[size - 1] = 0.0f;
    }
    return runProgram(program, n, out.data());
}

}  // namespace

bool computeFused(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                  std::int32_t n, core::MathChannelEvaluator& self, std::vector<float>& out) {
    return computeFusedInto(folder, slot, lap, channel, n, self, out);
}

bool computeFused(core::FolderRecord& folder, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                  std::int32_t n, core::MathChannelEvaluator& self, core::SampleColumn& out) {
    return computeFusedInto(folder, slot, lap, channel, n, self, out);
}

}  // namespace analysis::math
