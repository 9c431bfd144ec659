#include "config/features/telltale_outputs.h"

#include <algorithm>

#include "platform/core/number_rules.h"
#include "shared/channel_ids.h"
#include "shared/format_helpers.h"

namespace config::features {

namespace {

constexpr std::int16_t kConditionCodes[4] = {0, 1, 2, 4};

std::optional<Refusal> checkRpm(const std::string& title, std::string_view text, double& rpm) {
    rpm = platform::roundHalfEven(platform::Val(text));
    if (rpm < 0 || rpm > 32767) return Refusal{title, "The RPM limit lies between 0 and 32767"};
    return std::nullopt;
}

}  // namespace

TelltaleChoice loadTelltale(const shared::TelltaleEntry& entry, const std::vector<shared::PickItem>& items) {
    TelltaleChoice c;
    c.Rpm = shared::FormatValue(entry.RpmValue);
    c.Item = shared::itemOfData(items, entry.ChannelId, 0);
    c.Maximum = (entry.Flags & 1) != 0;
    c.RpmQualified = (entry.Flags & 64) != 0;
    c.Enabled = (entry.Flags & 128) != 0;
    return c;
}

std::optional<Refusal> storeTelltale(const TelltaleChoice& choice, const std::vector<shared::PickItem>& items,
                                     const shared::CarConfig& record, shared::TelltaleEntry& entry) {
    double rpm = 0;
    if (auto refused = checkRpm("Edit Tell-tale", choice.Rpm, rpm)) return refused;
    if (choice.Item >= 0 && choice.Item < static_cast<int>(items.size()))
        entry.ChannelId = items[static_cast<std::size_t>(choice.Item)].Data;
    int flags = choice.Maximum ? 1 : 0;
    if (shared::ChannelToUnits(record, entry.ChannelId, 512) >
        shared::ChannelToUnits(record, entry.ChannelId, 1024))
        flags += 2;
    flags += (choice.RpmQualified ? 64 : 0) + (choice.Enabled ? 128 : 0);
    entry.Flags = static_cast<std::int16_t>(flags);
    entry.RpmValue = static_cast<std::int16_t>(rpm);
    return std::nullopt;
}

OutputChoice loadOutput(const shared::OutputEntry& entry) {
    OutputChoice c;
    c.ChannelId = entry.ChannelId;
    c.Threshold = shared::FormatValue(entry.Threshold);
    c.Rpm = std::to_string(entry.RpmValue);
    c.Mask = shared::FormatValue(static_cast<float>(entry.MaskTime / 1000.0));
    c.Condition = (entry.Flags & 1) != 0 ? 1 : (entry.Flags & 2) != 0 ? 2 : (entry.Flags & 4) != 0 ? 3 : 0;
    c.Enabled = (entry.Flags & 128) != 0;
    c.RpmQualified = (entry.Flags & 64) != 0;
    const auto bits = static_cast<std::uint16_t>(entry.Flags);
    for (int bit = 8; bit < 16; ++bit) {
        if ((bits & (1u << bit)) != 0 && bit - 8 < 2) c.Output = bit - 8;
    }
    return c;
}

std::string thresholdOnLeave(std::string_view text) {
    return shared::FormatValue(static_cast<float>(platform::Val(text)));
}

std::optional<Refusal> storeOutput(const OutputChoice& choice, shared::OutputEntry& entry) {
    double rpm = 0;
    if (auto refused = checkRpm("Edit Outputs", choice.Rpm, rpm)) return refused;
    const double mask = platform::roundHalfEven(platform::Val(choice.Mask) * 1000.0);
    if (mask < 0 || mask > 32767)
        return Refusal{"Edit Outputs", "The mask time lies between 0 and 32.767 seconds"};
    entry.ChannelId = choice.ChannelId;
    entry.Threshold = static_cast<float>(platform::Val(choice.Threshold));
    entry.RpmValue = static_cast<std::int16_t>(rpm);
    entry.MaskTime = static_cast<std::int16_t>(mask);
    entry.Cleared = 0;
    const int condition = kConditionCodes[std::clamp(choice.Condition, 0, 3)];
    const int flags = condition + (choice.Enabled ? 128 : 0) + (choice.RpmQualified ? 64 : 0) +
                      (1 << (8 + std::clamp(choice.Output, 0, 1)));
    entry.Flags = shared::UnsignedToWord(flags);
    return std::nullopt;
}

}  // namespace config::features
