#pragma once
// The on-board math a car file carries for its logger: the compiled token lists and literal table,
// made from "OBMATH.DEF" against the car's channel names and onboard constants, and the values of
// those constants. A car file opened or sent carries what its saved files make: where it does not,
// it is made again from them and said, so that a logger never gets math the definitions no longer
// hold without a word.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "shared/car_config.h"
#include "shared/channel_descriptors.h"
#include "shared/math/onboard_math_compiler.h"
#include "shared/math/onboard_math_file.h"

namespace shared::math {

/// Lays compiled math into a car record: channel j's flags 1, its token count and words (the words
/// behind the last token keep theirs), or flags and count 0 for a channel without a compiled form;
/// literal slots 0 to the count the values (the slots behind them keep theirs).
void layCompiledMath(CarConfig& record, const CompiledOnboardMath& math);
/// Lays the leading number of each value text into the record's constant values, position by
/// position (at most 64); the values behind the last one keep theirs.
void layConstantValues(CarConfig& record, const std::vector<std::string>& valueTexts);
/// The value texts of onboard constants, in order.
std::vector<std::string> constantValueTexts(const std::vector<OnboardConstant>& constants);

/// The names of a car channel table by id, right-trimmed.
std::vector<std::string> channelNamesOf(const CarChannelTable& car);
/// The names the car channel table of a car with these tag ids gives its channels, read from the
/// descriptor table alone (nothing is written): an analog channel the descriptor of its tag id
/// names, or the tag id itself where none does; every other id its own descriptor.
std::vector<std::string> carChannelNames(const ChannelDescriptorTable& table,
                                         std::span<const std::array<char, 16>, 64> tagIds);

/// The names the compiler substitutes for a car: its channel table's names by id, the math
/// channels named as the definitions name them.
std::vector<std::string> compileNames(std::vector<std::string> channelNames,
                                      const OnboardMathDefinitions& definitions);

/// Compiles the definitions against a car's channel names (by id) and onboard constants.
CompiledOnboardMath compileForCar(const OnboardMathDefinitions& definitions,
                                  const std::vector<std::string>& channelNames,
                                  const std::vector<OnboardConstant>& constants);

/// What a car's saved on-board math files hold, read whole: the definitions and the car's
/// constants.
struct SavedOnboardMath {
    OnboardMathDefinitions definitions;
    std::vector<OnboardConstant> constants;
    std::string definitionsPath;
    /// Empty where the car has no constant file.
    std::string constantsPath;
};
/// Reads "OBMATH.DEF" and the car constant file of `car` from the math folder. No definitions file
/// fails with NotFound (there is nothing to hold a car file to); a car constant file missing holds
/// no constants; a file that cannot be used, or is read only in part, fails naming it and why:
/// nothing is made from a file that was not read whole.
platform::Result<SavedOnboardMath> readSavedOnboardMath(std::string_view mathDirectory, int car);

/// Makes the record's on-board math again from the saved files, `channelNames` the car's channel
/// names by id. The words to say when the record held other math or constant values than those
/// files make (the record then holds theirs), or when a channel the record carries does not
/// compile for this car from them (the record is then left as it is); nothing when the record
/// agrees with them.
std::optional<std::string> remakeOnboardMath(CarConfig& record, const std::string& carFilePath,
                                             const SavedOnboardMath& saved,
                                             const std::vector<std::string>& channelNames);

}  // namespace shared::math
