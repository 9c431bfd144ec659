#pragma once
// The math function table: the function names (positions 0 to 22) and operators (23 to 37)
// that the definition parser, the math channel editor and the evaluator share. Operators
// that begin alike stand longest first (">=" before ">"), so a search in table order takes
// the longer one.

#include <array>
#include <cstdint>
#include <string_view>

namespace analysis::math {

inline constexpr std::array<std::string_view, 38> kMathFunctionTable = {
    "ABS",   "ACos",     "ASin",  "ATan", "Avg", "Ceil", "Cos", "Delta", "Deriv", "Exp",
    "Floor", "Gate_Avg", "Integ", "Ln",   "Log", "Max",  "Min", "Not",   "Sin",   "Sqrt",
    "Tan",   "Start",    "End",   "+",    "-",   "*",    "/",   "^",     ">=",    ">",
    "<=",    "<",        "&",     "|",    "#",   "%",    "=",   "!=",
};
inline constexpr std::int16_t kLastMathFunction = 37;
inline constexpr std::int16_t kLastFunctionName = 22;
inline constexpr std::int16_t kFirstOperator = 23;

}  // namespace analysis::math
