#pragma once
// Small stateless helpers shared by both GUI programs: numbers and lap times as text, the
// display names of channel types, filters and math operators, checks on typed names, the
// stored 16-bit words of unsigned quantities, range clamps and the connector pin of an
// analog input. Texts are UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace shared {

/// The value's text by magnitude: "0.000" below 10, "00.00" below 100, "000.0" below 1000,
/// whole up to 99999, the short float text above; one blank in front when not negative.
/// " - " when the value cannot be formatted.
std::string FormatValue(float value);

/// Minutes, ":" and seconds with three decimals, blanks in front so that times of up to 999
/// minutes line up on the colon; the sign is dropped. " --- " from 1000 minutes on.
std::string FormatMinutesSeconds(std::int32_t timeMs);

/// "Standard", "Lateral G", ... for channel type codes 0..16; empty for any other code.
std::string GetChannelTypeName(std::int16_t typeCode);
/// "None", "Smooth", "Low-pass", "High-pass", "Band-pass", "Band-rej." for 0..5; else empty.
std::string GetFilterName(std::int16_t filterType);
/// The name the on-board math editor shows for an operator symbol; empty for any other.
std::string GetOperatorName(std::string_view symbol);

/// Title and text of the message shown when a typed name holds an illegal character.
inline constexpr std::string_view kCheckStringTitle = "Check String";
inline constexpr std::string_view kIllegalCharacterText = "Illegal character in channel name";

/// True when the name holds a comma, colon, semicolon or apostrophe. The programs then show
/// kIllegalCharacterText under kCheckStringTitle (see shared/ui/name_check.h).
bool HasIllegalCharacters(std::string_view name);

/// The name with trailing blanks removed and every other blank made "_".
std::string ReplaceSpaces(std::string_view name);

/// Whether the occurrence of `word` at byte `position` (1-based) of `text` stands as a
/// whole name: neither neighbour is a letter A..Z (either case) or "_". Digits, blanks,
/// operators and the ends of the text are boundaries.
bool IsWholeWord(std::string_view text, std::int16_t position, std::string_view word);

/// The text without trailing blanks when that has at most n characters; otherwise its first
/// n characters and "..".
std::string ShortenText(std::string_view text, std::int16_t n);

/// A stored 16-bit word as its unsigned value: rounded (halves to even), a negative result
/// plus 65536. 0 when the value cannot be converted.
std::int32_t WordToUnsigned(double value);
/// An unsigned quantity as the 16-bit word that stores it: rounded (halves to even), above
/// 65535 limited to 65535, 32768..65535 stored with the same bits, below -32768 the low 16
/// bits. 0 when the value cannot be converted.
std::int16_t UnsignedToWord(double value);

/// A 16-bit flag word as an editor rebuilds it: each control the user set stands for its bits,
/// and every other bit stays as stored (bits no control stands for, controls left alone).
struct FlagBits {
    int Bits = 0;
    int Owned = 0;
    /// The bits `mask` as the control set them (`value` within `mask`); nothing when not set.
    void take(bool set, int mask, int value) {
        if (!set) return;
        Owned |= mask;
        Bits = (Bits & ~mask) | (value & mask);
    }
    /// A check box: its bits on when ticked.
    void take(const std::optional<bool>& box, int mask) {
        if (box) take(true, mask, *box ? mask : 0);
    }
    bool any() const { return Owned != 0; }
    std::int16_t over(std::int16_t stored) const {
        const auto word =
            (static_cast<unsigned>(static_cast<std::uint16_t>(stored)) & ~static_cast<unsigned>(Owned)) |
            (static_cast<unsigned>(Bits) & static_cast<unsigned>(Owned));
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(word));
    }
};

/// A palette colour index limited to 0..19.
std::int32_t ClampColorIndex(std::int32_t index);
/// A display percentage: 1..100 kept, anything else 100.
std::int16_t ClampPercent(std::int16_t percent);
/// A channel id limited to 0..1023.
std::int16_t ClampChannelId(std::int16_t id);

/// The connector pin of analog input 0..63 ("Battery", "C2.32", "C3.7", ...); else empty.
std::string GetInputPinName(std::int16_t input);

}  // namespace shared
