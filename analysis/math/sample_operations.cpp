/*
 * Turns the words of the math language into work on single samples. An operator word becomes an
 * enum value and a function word a plain function pointer, so a caller can look a word up once and
 * then run over many samples. The integer operators and Not share one rounding and range check.
 * Nothing here keeps state between calls, so each result depends on the arguments alone.
 */
#include "analysis/math/sample_operations.h"

#include <cmath>

#include "platform/core/number_rules.h"

namespace analysis::math {

std::optional<BinaryOperator> binaryOperatorOf(std::string_view word) {
    // The position in this list is cast to the enum, so both must keep the same order: ">=" stands
    // at 6, the value of GreaterOrEqual.
    static constexpr std::string_view kWords[] = {"+",  "-", "*", "/", "^", ">", ">=", "<",
                                                  "<=", "&", "|", "#", "%", "=", "!="};
    for (std::size_t k = 0; k < std::size(kWords); ++k) {
        if (kWords[k] == word) return static_cast<BinaryOperator>(k);
    }
    return std::nullopt;
}

std::optional<std::int32_t> wholeSample(float v) {
    const double r = platform::roundHalfEven(static_cast<double>(v));
    // Written as a negated range test so that NaN, which fails both comparisons, gives no number
    // either. Halves go to even: 2.5 becomes 2 and 3.5 becomes 4.
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return std::nullopt;
    return static_cast<std::int32_t>(r);
}

IntegerOutcome integerSample(BinaryOperator op, float a, float b, float& result) {
    const auto ia = wholeSample(a);
    const auto ib = wholeSample(b);
    // Comes before the overflow test, so a zero divisor stops the pass even when the left operand
    // is out of range.
    if (op == BinaryOperator::Modulo && ib && *ib == 0) return IntegerOutcome::Stop;
    if (!ia || !ib) return IntegerOutcome::Overflow;
    switch (op) {
    case BinaryOperator::And: result = static_cast<float>(*ia & *ib); break;
    case BinaryOperator::Or: result = static_cast<float>(*ia | *ib); break;
    case BinaryOperator::Xor: result = static_cast<float>(*ia ^ *ib); break;
    // A divisor of -1 always leaves 0, and is answered directly because the smallest 32-bit number
    // % -1 is undefined in C++. Otherwise the sign follows the left operand: -7 % 3 is -1.
    default: result = *ib == -1 ? 0.0f : static_cast<float>(*ia % *ib); break;
    }
    return IntegerOutcome::Value;
}

float powerSample(float a, float b) {
    return static_cast<float>(std::pow(static_cast<double>(a), static_cast<double>(b)));
}

SampleFunction sampleFunctionOf(std::string_view word) {
    struct Entry {
        std::string_view word;
        SampleFunction f;
    };
    static constexpr Entry kFunctions[] = {
        {"ABS", [](float x) { return std::fabs(x); }},
        {"ACos",
         [](float x) {
             const double d = x;
             return static_cast<float>(std::atan(std::sqrt(1.0 - std::pow(d, 2.0)) / d));
         }},
        {"ASin",
         [](float x) {
             const double d = x;
             return static_cast<float>(std::atan(d / std::sqrt(1.0 - std::pow(d, 2.0))));
         }},
        {"ATan", [](float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }},
        {"Cos", [](float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }},
        {"Exp", [](float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }},
        {"Ln",
         [](float x) { return x > 0.0f ? static_cast<float>(std::log(static_cast<double>(x))) : 0.0f; }},
        {"Log",
         [](float x) {
             return x > 0.0f ? static_cast<float>(std::log(static_cast<double>(x)) / std::log(10.0)) : 0.0f;
         }},
        {"Sin", [](float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }},
        {"Sqrt",
         [](float x) { return x > 0.0f ? static_cast<float>(std::sqrt(static_cast<double>(x))) : 0.0f; }},
        {"Tan", [](float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }},
        {"Not",
         [](float x) {
             const auto v = wholeSample(x);
             // A bitwise complement of the whole number, not a logical not: 0 gives -1 and 5 gives
             // -6.
             return v ? static_cast<float>(~*v) : 0.0f;
         }},
    };
    for (const auto& entry : kFunctions) {
        if (entry.word == word) return entry.f;
    }
    return nullptr;
}

// With a step of 2.5, sample 1 reads index 2 (from 2.5) and sample 3 reads index 8 (from 7.5).
double resampledIndex(double step, std::int32_t i) { return platform::roundHalfEven(step * i); }

}  // namespace analysis::math
