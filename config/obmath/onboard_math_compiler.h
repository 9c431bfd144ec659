#pragma once
// The on-board math compiler is the shared one, which the download program runs too when it sends
// a car's configuration; the configuration program knows it by its names here.

#include "shared/math/onboard_math_compiler.h"

namespace config {

using shared::math::CompileAllMath;
using shared::math::CompiledOnboardMath;
using shared::math::CompileFailure;
using shared::math::FindMathFunction;
using shared::math::FunctionTokenKind;
using shared::math::kFirstOnboardOperator;
using shared::math::kOnboardMathFunctions;
using shared::math::kOnboardMaxLiterals;
using shared::math::kOnboardMaxTokens;
using shared::math::kPostfixMathTitle;
using shared::math::MathToPostfix;
using shared::math::OnboardToken;
using shared::math::PostfixResult;
using shared::math::ReplaceChannelNames;
using shared::math::ReplaceConstantNames;
using shared::math::TokenKind;

}  // namespace config
