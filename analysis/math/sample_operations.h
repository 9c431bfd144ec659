#pragma once
// What each operator and one-operand function of the math language does to one sample. The
// operator-by-operator evaluation and the fused pass over element-wise formulas both compute
// through these, so the two give the same bits. Per-sample results are the 32-bit float of the
// exact result (float +, -, *, / round exactly as the double result rounded to float would).
// The arithmetic and comparisons are written without branches, so loops over them vectorise.

#include <bit>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <string_view>

namespace analysis::math {

/// The fifteen two-operand operators, in the order the dispatch compares their words.
enum class BinaryOperator : std::uint8_t {
    Add,
    Subtract,
    Multiply,
    Divide,
    Power,
    Greater,
    GreaterOrEqual,
    Less,
    LessOrEqual,
    And,
    Or,
    Xor,
    Modulo,
    Equal,
    NotEqual,
};

/// The operator of a word, compared exactly; none for any other word.
std::optional<BinaryOperator> binaryOperatorOf(std::string_view word);

/// Whether the operator rounds its operands to whole numbers (and may overflow or stop).
constexpr bool isIntegerOperator(BinaryOperator op) {
    return op == BinaryOperator::And || op == BinaryOperator::Or || op == BinaryOperator::Xor ||
           op == BinaryOperator::Modulo;
}

/// Whole 32-bit number of a sample, halves to even; none when it lies outside (an overflow).
std::optional<std::int32_t> wholeSample(float v);

/// Result of an integer operator on one sample.
enum class IntegerOutcome { Value, Overflow, Stop };

/// "&", "|", "#" and "%" on one sample: a value, an overflow (the sample becomes 0) or, for a
/// right operand of "%" that rounds to 0, a stop (this and later samples keep the left operand).
IntegerOutcome integerSample(BinaryOperator op, float a, float b, float& result);

/// Eight samples side by side: the arithmetic and comparison operators work on one sample or
/// on eight at once, by the same rules.
using SampleLanes = float __attribute__((vector_size(32)));
using LaneBits = std::uint32_t __attribute__((vector_size(32)));

/// All bits set where a comparison holds: of one sample, or lane by lane.
inline std::uint32_t whereTrue(bool holds) { return holds ? ~0u : 0u; }
template <typename LaneComparison>
requires(sizeof(LaneComparison) == sizeof(LaneBits)) inline LaneBits whereTrue(LaneComparison holds) {
    return std::bit_cast<LaneBits>(holds);
}

/// The arithmetic and comparison operators on one sample (`T` float) or on eight (`T`
/// SampleLanes); "/" gives 0 for a divisor of 0, a comparison 1 or 0. Masks, not branches, so
/// that loops over them vectorise: a division behind a branch is not done for every sample
/// at once, as it might trap.
template <BinaryOperator Op, typename T>
inline T arithmeticSample(T a, T b) {
    using Bits = std::conditional_t<std::is_same_v<T, float>, std::uint32_t, LaneBits>;
    constexpr std::uint32_t one = std::bit_cast<std::uint32_t>(1.0f);
    if constexpr (Op == BinaryOperator::Add) return a + b;
    if constexpr (Op == BinaryOperator::Subtract) return a - b;
    if constexpr (Op == BinaryOperator::Multiply) return a * b;
    if constexpr (Op == BinaryOperator::Divide) {
        // A divisor of +0 or -0 becomes +1 or -1, and its quotient is masked to +0.
        const Bits kept = whereTrue(b != 0.0f);
        const T safe = std::bit_cast<T>(std::bit_cast<Bits>(b) | (~kept & one));
        return std::bit_cast<T>(std::bit_cast<Bits>(a / safe) & kept);
    }
    if constexpr (Op == BinaryOperator::Greater) return std::bit_cast<T>(whereTrue(a > b) & one);
    if constexpr (Op == BinaryOperator::GreaterOrEqual) return std::bit_cast<T>(whereTrue(a >= b) & one);
    if constexpr (Op == BinaryOperator::Less) return std::bit_cast<T>(whereTrue(a < b) & one);
    if constexpr (Op == BinaryOperator::LessOrEqual) return std::bit_cast<T>(whereTrue(a <= b) & one);
    if constexpr (Op == BinaryOperator::Equal) return std::bit_cast<T>(whereTrue(a == b) & one);
    if constexpr (Op == BinaryOperator::NotEqual) return std::bit_cast<T>(~whereTrue(a == b) & one);
    return a;
}

/// "^": a raised to b in double precision.
float powerSample(float a, float b);

/// A one-operand function of one sample.
using SampleFunction = float (*)(float);

/// The function of a word among ABS, ACos, ASin, ATan, Cos, Exp, Ln, Log, Sin, Sqrt, Tan and
/// Not, compared exactly; null for any other word.
SampleFunction sampleFunctionOf(std::string_view word);

/// The sample of a channel read for sample i of an operand at `step` channel samples per
/// operand sample: step x i rounded to a whole index, halves to even.
double resampledIndex(double step, std::int32_t i);

}  // namespace analysis::math
