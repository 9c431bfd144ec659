/*
 * Converts palette colours between numbers and the decimal text kept in a settings store, and
 * turns a colour into a readable name. Loading hands each default to the store as text, so stored
 * values and defaults go through the same parser and range test. Saving uses the same section and
 * value names, so both directions address the same settings. The palette being filled or written
 * belongs to the caller.
 */
#include "shared/palette.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace shared {

namespace {

constexpr Palette kDefaultPalette = {
    8388736, 16711680, 4227072,  255,     4210816, 33023,   128,      0,       16711935, 16744576,
    65280,   8421632,  10485760, 4227327, 16512,   8421504, 12632256, 4194304, 4227200,  8421631,
};

// Named colours, looked up by value; no two entries share a value.
constexpr std::pair<ColorValue, std::string_view> kNamedColors[] = {
    {8421631, "salmon"},
    {8454143, "light yellow"},
    {8454016, "pale green"},
    {8453888, "light green"},
    {16777088, "pale turquoise"},
    {16744448, "dodger blue"},
    {12615935, "pale violet"},
    {16744703, "hot pink"},
    {255, "red"},
    {65535, "yellow"},
    {65408, "lawn green"},
    {4259584, "lime green"},
    {16776960, "cyan"},
    {12615680, "cadet blue"},
    {12615808, "medium purple"},
    {16711935, "magenta"},
    {4210816, "saddle brown"},
    {4227327, "coral"},
    {65280, "dark lime"},
    {8421376, "dark cyan"},
    {8404992, "dark slate blue"},
    {16744576, "slate blue"},
    {4194432, "fire brick"},
    {8388863, "deep pink"},
    {128, "dark red"},
    {33023, "dark orange"},
    {32768, "green"},
    {4227072, "sea green"},
    {16711680, "blue"},
    {10485760, "medium blue"},
    {8388736, "dark violet"},
    {16711808, "blue violet"},
    {64, "dark brown"},
    {16512, "brown"},
    {16384, "dark green"},
    {4210688, "dark slate"},
    {8388608, "midnight blue"},
    {4194304, "dark blue"},
    {4194368, "dark magenta"},
    {8388672, "dark purple"},
    {0, "black"},
    {32896, "olive drab"},
    {4227200, "olive green"},
    {8421504, "dark gray"},
    {8421440, "teal"},
    {12632256, "slate gray"},
    {8519755, "indigo"},
    {16777215, "white"},
};

// A stored colour is the decimal text of a 32-bit number, blanks allowed around it; a
// fraction rounds to the nearest whole number, halves to even.
std::optional<ColorValue> parseColor(const std::string& text) {
    const char* begin = text.c_str();
    while (*begin == ' ') ++begin;
    if (*begin == '\0') return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    while (*end == ' ') ++end;
    // Text left after the number, as in "12a", rejects the whole value. strtod also accepts "inf"
    // and "nan", and a NaN would pass both range comparisons below and reach the cast.
    if (*end != '\0' || !std::isfinite(v)) return std::nullopt;
    // Rounding comes before the range test so that the cast gets a value that fits: 2147483647.5
    // becomes 2147483648 and is refused.
    v = std::nearbyint(v);
    if (v < -2147483648.0 || v > 2147483647.0) return std::nullopt;
    return static_cast<ColorValue>(v);
}

std::string threeDigits(std::int32_t v) {
    char buf[16];
    // The sign is written apart from the padding, so -5 gives "-005"; "%03d" alone would count the
    // sign in the width and give "-05".
    std::snprintf(buf, sizeof buf, v < 0 ? "-%03d" : "%03d", v < 0 ? -v : v);
    return buf;
}

}  // namespace

const Palette& DefaultPalette() { return kDefaultPalette; }

std::string PaletteValueName(std::size_t index) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Color%02zu", index);
    return buf;
}

std::size_t LoadPalette(const platform::SettingsStore& store, Palette& PaletteColors) {
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        std::string text =
            store.getString(kPaletteSection, PaletteValueName(i), std::to_string(kDefaultPalette[i]));
        auto colour = parseColor(text);
        // Colours before i are already replaced here: a bad "Color05" returns 5 with 0..4 loaded.
        // Only a result of kPaletteSize means a full load.
        if (!colour) return i;
        PaletteColors[i] = *colour;
    }
    return kPaletteSize;
}

platform::Status SavePalette(platform::SettingsStore& store, const Palette& PaletteColors) {
    for (std::size_t i = 0; i < kPaletteSize; ++i) {
        const std::string value = std::to_string(PaletteColors[i]);
        // The first failed write ends the save; colours written before it are not rolled back.
        if (auto s = store.saveString(kPaletteSection, PaletteValueName(i), value); !s) return s;
    }
    return {};
}

std::string GetColorName(ColorValue colour) {
    for (const auto& [value, name] : kNamedColors) {
        if (value == colour) return std::string(name);
    }
    // For 8421632, which has no name, the remainders and quotients are 0, 33024 / 256 = 129 and
    // 128.
    const std::int32_t red = colour % 256;
    const std::int32_t green = (colour % 65536) / 256;
    const std::int32_t blue = colour / 65536;
    return threeDigits(red) + "." + threeDigits(green) + "." + threeDigits(blue);
}

}  // namespace shared
