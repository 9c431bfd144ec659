/*
 * Moves one tell-tale or one output rule between its record entry and the optional values of an
 * editor. The load functions fill each value; the store functions first check the numbers that
 * have a range, and only then write, so a refusal leaves the entry untouched. Flag changes are
 * gathered in a FlagBits and merged over the old flags at the end, which keeps bits that no value
 * speaks for. outputName and outputItems give loading and the editor the same list of outputs.
 */
#include "config/features/telltale_outputs.h"

#include <algorithm>

#include "platform/core/number_rules.h"
#include "shared/channel_ids.h"
#include "shared/format_helpers.h"

namespace config::features {

namespace {

// Flag bits for each condition option, by index. Greater has no bit of its own, so it is stored by
// clearing the other three.
constexpr std::int16_t kConditionCodes[4] = {0, 1, 2, 4};

// The RPM limit set, when it fits its field.
std::optional<Refusal> checkRpm(const std::string& title, const std::optional<std::string>& text,
                                std::optional<std::int16_t>& rpm) {
    // No text means the limit was not set: rpm stays empty and nothing is refused.
    if (!text) return std::nullopt;
    // Rounding comes before the range test, so 32767.4 becomes 32767 and is accepted, while
    // 32767.6 becomes 32768 and is refused. Halves go to the even number: 2.5 gives 2.
    const double whole = platform::roundHalfEven(platform::Val(*text));
    if (whole < 0 || whole > 32767) return Refusal{title, "The RPM limit lies between 0 and 32767"};
    rpm = static_cast<std::int16_t>(whole);
    return std::nullopt;
}

// Covers the three condition bits 1, 2 and 4 together, so that storing one condition clears the
// others.
constexpr int kConditionBits = 7;
constexpr int kFallingCalibration = 2;
constexpr int kAux1 = 256;
constexpr int kAux2 = 512;

}  // namespace

TelltaleChoice loadTelltale(const shared::TelltaleEntry& entry, const std::vector<shared::PickItem>& items) {
    TelltaleChoice c;
    c.Rpm = shared::FormatValue(entry.RpmValue);
    c.Item = shared::itemOfData(items, entry.ChannelId, 0);
    c.Maximum = (entry.Flags & 1) != 0;
    c.RpmQualified = (entry.Flags & shared::kRpmQualifiedFlag) != 0;
    c.Enabled = (entry.Flags & shared::kEnabledFlag) != 0;
    return c;
}

std::optional<Refusal> storeTelltale(const TelltaleChoice& choice, const std::vector<shared::PickItem>& items,
                                     const shared::CarConfig& record, shared::TelltaleEntry& entry) {
    std::optional<std::int16_t> rpm;
    if (auto refused = checkRpm("Edit Tell-tale", choice.Rpm, rpm)) return refused;
    bool set = rpm.has_value();
    // An index outside the list is ignored and the entry keeps its channel.
    if (choice.Item && *choice.Item >= 0 && *choice.Item < static_cast<int>(items.size())) {
        entry.ChannelId = items[static_cast<std::size_t>(*choice.Item)].Data;
        set = true;
    }
    if (rpm) entry.RpmValue = *rpm;
    shared::FlagBits flags;
    flags.take(choice.Maximum, 1);
    flags.take(choice.RpmQualified, shared::kRpmQualifiedFlag);
    flags.take(choice.Enabled, shared::kEnabledFlag);
    // The direction of the channel's calibration is worked out whenever the entry is stored anew.
    if (set || flags.any()) {
        // Compares the channel's units at raw 512 and raw 1024; the entry must already hold its
        // new channel here. If 512 gives 80 and 1024 gives 20, the calibration falls and the bit
        // is set. Equal values count as not falling and clear it.
        const bool falling = shared::ChannelToUnits(record, entry.ChannelId, 512) >
                             shared::ChannelToUnits(record, entry.ChannelId, 1024);
        flags.take(true, kFallingCalibration, falling ? kFallingCalibration : 0);
    }
    entry.Flags = flags.over(entry.Flags);
    return std::nullopt;
}

OutputChoice loadOutput(const shared::OutputEntry& entry) {
    OutputChoice c;
    c.ChannelId = entry.ChannelId;
    c.Threshold = shared::FormatValue(entry.Threshold);
    c.Rpm = std::to_string(entry.RpmValue);
    // The entry holds milliseconds and the editor shows seconds: 1500 is shown as 1.5.
    c.Mask = shared::FormatValue(static_cast<float>(entry.MaskTime / 1000.0));
    // If several condition bits are set, the lowest decides: flags 5 load as option 1, not 3.
    c.Condition = (entry.Flags & 1) != 0 ? 1 : (entry.Flags & 2) != 0 ? 2 : (entry.Flags & 4) != 0 ? 3 : 0;
    c.Enabled = (entry.Flags & shared::kEnabledFlag) != 0;
    c.RpmQualified = (entry.Flags & shared::kRpmQualifiedFlag) != 0;
    const auto items = outputItems(entry);
    const auto held = std::find(items.begin(), items.end(), outputName(entry.Flags));
    // An entry without an output bit has an empty name, which is not in the list, so the first
    // item is shown.
    c.Output = held == items.end() ? 0 : static_cast<int>(held - items.begin());
    return c;
}

std::string outputName(std::int16_t flags) {
    const auto bits = static_cast<std::uint16_t>(flags);
    // Runs from the top so that the highest bit wins. Output n sits at bit 7 + n, so 0x0500, with
    // bits 8 and 10 set, gives "Aux 3".
    for (int n = 8; n >= 1; --n) {
        if (bits & (1u << (8 + n - 1))) return "Aux " + std::to_string(n);
    }
    return {};
}

std::vector<std::string> outputItems(const shared::OutputEntry& entry) {
    std::vector<std::string> items = {"Aux 1", "Aux 2"};
    const std::string held = outputName(entry.Flags);
    // Only outputs 3 to 8 are added, always at index 2, which storeOutput relies on to leave the
    // output bits alone.
    if (!held.empty() && std::find(items.begin(), items.end(), held) == items.end()) items.push_back(held);
    return items;
}

std::string thresholdOnLeave(std::string_view text) {
    return shared::FormatValue(static_cast<float>(platform::Val(text)));
}

std::optional<Refusal> storeOutput(const OutputChoice& choice, shared::OutputEntry& entry) {
    std::optional<std::int16_t> rpm;
    if (auto refused = checkRpm("Edit Outputs", choice.Rpm, rpm)) return refused;
    std::optional<std::int16_t> mask;
    if (choice.Mask) {
        // Seconds become whole milliseconds before the test: "1.5" gives 1500, and "32.767" is the
        // largest value that fits the field.
        const double ms = platform::roundHalfEven(platform::Val(*choice.Mask) * 1000.0);
        if (ms < 0 || ms > 32767)
            return Refusal{"Edit Outputs", "The mask time lies between 0 and 32.767 seconds"};
        mask = static_cast<std::int16_t>(ms);
    }
    bool set = rpm || mask;
    // From here on the entry is written, so any further check that can refuse belongs above this
    // line.
    if (choice.ChannelId) {
        entry.ChannelId = *choice.ChannelId;
        set = true;
    }
    if (choice.Threshold) {
        entry.Threshold = static_cast<float>(platform::Val(*choice.Threshold));
        set = true;
    }
    if (rpm) entry.RpmValue = *rpm;
    if (mask) entry.MaskTime = *mask;
    shared::FlagBits flags;
    if (choice.Condition)
        flags.take(true, kConditionBits, kConditionCodes[std::clamp(*choice.Condition, 0, 3)]);
    flags.take(choice.Enabled, shared::kEnabledFlag);
    flags.take(choice.RpmQualified, shared::kRpmQualifiedFlag);
    // "Aux 1" and "Aux 2" stand for bits 8 and 9, outputs 3 to 8 stay; the output held is kept.
    if (choice.Output && (*choice.Output == 0 || *choice.Output == 1))
        flags.take(true, kAux1 | kAux2, *choice.Output == 0 ? kAux1 : kAux2);
    entry.Flags = flags.over(entry.Flags);
    if (set || flags.any()) entry.Cleared = 0;
    return std::nullopt;
}

}  // namespace config::features
