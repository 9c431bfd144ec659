#pragma once
// Changes written into every car file of the setup folder at once: the on-board constant
// values and the compiled on-board math. Every existing car file is read first, through the
// shared car file loader (an older layout is converted, a damaged file refused, and then none
// is written); each is then written whole through a temporary file and rename.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"
#include "shared/car_config.h"
#include "shared/math/onboard_math_compiler.h"

namespace config::mainwindow {

inline constexpr std::string_view kConstantsTitle = "Constants";
inline constexpr std::string_view kConstantsErrorText = "Error updating Constants";
inline constexpr std::string_view kOnboardMathTitle = "Onboard Math";
inline constexpr std::string_view kOnboardMathErrorText = "Error updating Onboard Math";

/// Lays `change` over car `car`'s file as it stands and writes it whole over the version read; a
/// file another program wrote meanwhile is read again and the change laid over that (a few times at
/// most). Gives the record as written; a failure names the file and the reason.
platform::Result<shared::CarConfig> updateCar(const std::filesystem::path& setupDirectory, int car,
                                              const std::function<void(shared::CarConfig&)>& change);

/// Sets the first values (at most 64) of every car's on-board constants to the numbers of
/// `valueTexts`; later values keep what each file held. A failure gives "Error updating
/// Constants" with the file and the reason.
platform::Status writeConstantsToCars(const std::filesystem::path& setupDirectory,
                                      const std::vector<std::string>& valueTexts);

/// Writes the compiled math into every car: a channel with tokens marks its slot in use with
/// its token count and tokens (the words after the last token keep what the file held); a
/// channel without tokens clears the slot's first two bytes only. The literals (at most 32)
/// follow. A failure gives "Error updating Onboard Math" with the file and the reason.
platform::Status writeMathToCars(const std::filesystem::path& setupDirectory,
                                 const shared::math::CompiledOnboardMath& math);

}  // namespace config::mainwindow
