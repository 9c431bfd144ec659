#pragma once
// The on-board math files are read by the shared rules, which the download program follows too
// when it sends a car's configuration; the configuration program knows them by their names here.

#include "shared/math/onboard_math_file.h"

namespace config {

using shared::math::carConstantsPath;
using shared::math::CarConstantsRead;
using shared::math::constantRecords;
using shared::math::CutDefinitionName;
using shared::math::definitionLine;
using shared::math::definitionName;
using shared::math::isDefinitionLine;
using shared::math::kCarConstantFile;
using shared::math::kCarConstants;
using shared::math::kFirstOnboardMathId;
using shared::math::kLoadMathTitle;
using shared::math::kOnboardMathChannels;
using shared::math::kOnboardMathFile;
using shared::math::mathStringOf;
using shared::math::OnboardConstant;
using shared::math::onboardConstants;
using shared::math::OnboardMathDefinitions;
using shared::math::OnboardMathRead;
using shared::math::ReadCarConstants;
using shared::math::ReadMathFile;
using shared::math::splitDefinitionItems;
using shared::math::WriteCarConstants;
using shared::math::WriteMathFile;

}  // namespace config
