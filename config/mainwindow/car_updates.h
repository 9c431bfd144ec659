#pragma once
// Changes written into every car file of the setup folder at once: the on-board constant
// values and the compiled on-board math. Every existing car file is read first, through the
// shared car file loader (an older layout is converted, a damaged file refused, and then none
// is written); each is then written whole through a temporary file and rename.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace config::mainwindow {

inline constexpr std::string_view kConstantsTitle = "Constants";
inline constexpr std::string_view kConstantsErrorText = "Error updating Constants";
inline constexpr std::string_view kOnboardMathTitle = "Onboard Math";
inline constexpr std::string_view kOnboardMathErrorText = "Error updating Onboard Math";

/// One on-board math token: a kind and a value, stored as kind x 1024 + value.
struct MathToken {
    int kind = 0;
    int value = 0;
};

/// The compiled on-board math: up to 32 channels of at most 15 tokens, and the numeric
/// literals (4 bytes each) the tokens refer to.
struct CompiledMath {
    std::vector<std::vector<MathToken>> channels;
    std::vector<std::array<std::uint8_t, 4>> literals;
};

/// Sets the first values (at most 64) of every car's on-board constants to the numbers of
/// `valueTexts`; later values keep what each file held. A failure gives "Error updating
/// Constants" with the file and the reason.
platform::Status writeConstantsToCars(const std::filesystem::path& setupDirectory,
                                      const std::vector<std::string>& valueTexts);

/// Writes the compiled math into every car: a channel with tokens marks its slot in use with
/// its token count and tokens (the words after the last token keep what the file held); a
/// channel without tokens clears the slot's first two bytes only. The literals (at most 32)
/// follow. A failure gives "Error updating Onboard Math" with the file and the reason.
platform::Status writeMathToCars(const std::filesystem::path& setupDirectory, const CompiledMath& math);

}  // namespace config::mainwindow
