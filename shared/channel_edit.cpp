/*
 * Converts a channel descriptor into the texts and list positions an editor shows, and back again,
 * and decides which of them may be edited. loadChannelEditFields fills the fields,
 * screenPercentOnLeave corrects a tile limit, and storeChannelEditFields parses the fields into a
 * descriptor. Nothing is written to disk here: the store changes only the descriptor in memory,
 * and settings without a field, such as the filter ones, keep their values.
 */
#include "shared/channel_edit.h"

#include <algorithm>
#include <array>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace shared {

namespace {

// The position in this array is the list item of the length field, so load and store both depend
// on this order.
constexpr std::array<std::int16_t, 4> kLengths = {1, 2, 4, 8};

// Halves round to even, so 2.5 gives 2. The clamp comes before the cast because converting a
// double outside the int16 range is undefined.
std::int16_t wholePercent(std::string_view text) {
    const double v = platform::roundHalfEven(platform::Val(text));
    return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

std::string utf8Prefix(std::string_view name, std::size_t characters) {
    // Cut on characters, not bytes, so a multi-byte character stays whole.
    std::size_t i = 0, n = 0;
    while (i < name.size() && n < characters) {
        const auto c = static_cast<unsigned char>(name[i]);
        // The lead byte gives the length of the character: 0xC3 starts a two-byte one.
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++n;
    }
    // A sequence cut short at the end of the name can carry i past it, hence the min.
    return std::string(name.substr(0, std::min(i, name.size())));
}

}  // namespace

std::string channelEditorCaption(ChannelEditor editor, std::int16_t id) {
    const std::string digits = platform::Format(id, "000");
    return editor == ChannelEditor::ChlEdit ? "Edit Channel - ID" + digits
                                            : "Channel Parameters - ID(" + digits + ")";
}

// Access level 1 may rename ids from 128 up; ids above 288 are open to every level.
bool channelNameEditable(ChannelEditor editor, std::int16_t accessLevel, std::int16_t id) {
    if (editor == ChannelEditor::CalEdit) return true;
    if (id > 288) return true;
    if (accessLevel == 2 || accessLevel == 3) return true;
    return accessLevel == 1 && id >= 128;
}

bool channelLengthEditable(std::int16_t accessLevel) { return accessLevel == 2 || accessLevel == 3; }

ChannelEditFields loadChannelEditFields(const shared::ChannelDescriptor& e, std::size_t groupCount) {
    ChannelEditFields f;
    f.Name = platform::fetchText(e.ChannelName);
    f.Units = platform::fetchText(e.ChannelUnits);
    // An index with no matching list item becomes -1, no selection.
    f.GroupItem =
        e.GroupIndex >= 0 && static_cast<std::size_t>(e.GroupIndex) < groupCount ? e.GroupIndex : -1;
    f.Lower = shared::FormatValue(e.LowerScale);
    f.Upper = shared::FormatValue(e.UpperScale);
    f.Auto = e.AutoScale != 0;
    f.ScreenMin = shared::FormatValue(static_cast<float>(e.ScreenMin));
    f.ScreenMax = shared::FormatValue(static_cast<float>(e.ScreenMax));
    f.ColourIndex = e.ColourIndex;
    f.DecimalsItem = e.GraphDecimals >= 0 && e.GraphDecimals < 5 ? e.GraphDecimals : -1;
    f.PrecisionItem = e.DashPrecisionDigits >= 0 && e.DashPrecisionDigits < 3 ? e.DashPrecisionDigits : -1;
    // A length not in kLengths shows as item 1, two bytes.
    f.LengthItem = 1;
    for (std::size_t i = 0; i < kLengths.size(); ++i) {
        if (kLengths[i] == e.DataLength) f.LengthItem = static_cast<std::int16_t>(i);
    }
    return f;
}

std::string tagIdOfName(std::string_view name) { return utf8Prefix(name, 16); }

// Text whose rounded value lies in 0..100 is returned as typed, so "100.4" stays while "101"
// becomes 100.
std::string screenPercentOnLeave(std::string_view text) {
    const std::int16_t v = wholePercent(text);
    if (v < 0) return shared::FormatValue(0.0f);
    if (v > 100) return shared::FormatValue(100.0f);
    return std::string(text);
}

void storeChannelEditFields(shared::ChannelDescriptor& e, const ChannelEditFields& f, ChannelEditor editor) {
    platform::storeText(e.ChannelName, f.Name);
    platform::storeText(e.ChannelUnits, f.Units);
    e.GroupIndex = f.GroupItem;
    e.LowerScale = static_cast<float>(platform::Val(f.Lower));
    e.UpperScale = static_cast<float>(platform::Val(f.Upper));
    // wholePercent bounds only to int16; the 0..100 limit is applied by screenPercentOnLeave.
    e.ScreenMin = wholePercent(f.ScreenMin);
    e.ScreenMax = wholePercent(f.ScreenMax);
    e.AutoScale = f.Auto ? -1 : 0;
    e.GraphDecimals = f.DecimalsItem;
    e.DashPrecisionDigits = f.PrecisionItem;
    if (editor == ChannelEditor::ChlEdit) {
        e.Security = 0;
        e.ColourIndex = f.ColourIndex;
        // The clamp keeps the index inside kLengths: -1 selects item 0, one byte.
        e.DataLength = kLengths[static_cast<std::size_t>(std::clamp<int>(f.LengthItem, 0, 3))];
    } else {
        e.ColourIndex = f.ColourIndex;
        // Outside ChlEdit the length field is ignored and Security is left as it was.
        e.DataLength = 2;
    }
}

}  // namespace shared
