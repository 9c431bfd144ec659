#pragma once
// The 20-colour palette shared by both GUI programs. Channels, laps and outings store a
// palette index 0..19, never a colour; drawing code looks the colour up here. The palette
// is kept in the analysis program's user options and read by both programs at start-up.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/result.h"
#include "platform/core/settings_store.h"

namespace shared {

/// A colour value: 24-bit RGB, red in the lowest byte, green in the second, blue in the third.
using ColorValue = std::int32_t;

inline constexpr std::size_t kPaletteSize = 20;
using Palette = std::array<ColorValue, kPaletteSize>;

/// Section of the stored palette: "UserOptions\Palette" of the analysis program.
inline constexpr std::string_view kPaletteSection = "Analysis\\UserOptions\\Palette";

/// The colours used for every palette value that is not stored.
const Palette& DefaultPalette();

/// The setting that holds palette colour i: "Color" and the index with two digits.
std::string PaletteValueName(std::size_t index);

/// Reads "Color00".."Color19" in index order into the palette, each with its default.
/// A stored text that is not a number stops the load there: that colour and all after it
/// keep what the palette held. Returns how many colours were loaded.
std::size_t LoadPalette(const platform::SettingsStore& store, Palette& PaletteColors);

/// Writes all 20 colours as decimal text, as the palette editor does on OK.
platform::Status SavePalette(platform::SettingsStore& store, const Palette& PaletteColors);

/// The colour's name from the named-colour table, else its red, green and blue components
/// as three digits each joined by "." (red first), e.g. "000.129.128".
std::string GetColorName(ColorValue colour);

}  // namespace shared
