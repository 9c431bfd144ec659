#pragma once
// The values the feature lists share: a channel (every list), an RPM limit (tell-tales too), and what
// an alarm and an auxiliary output share: a channel held against a threshold, qualified by an RPM
// limit and a mask time, under a condition, switched on by an enable box and an RPM qualified box.
// Each is one field of the list window's choices, at the bits its editor's control
// owns; the order is the order a box names them in.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "config/features/engine_logbook.h"
#include "config/features/system_alarms.h"
#include "config/features/ui/followed_choices.h"
#include "shared/car_features.h"
#include "shared/format_helpers.h"

namespace config::features::ui {

/// A check box of a flag word: the bit `bit`, "On" or "Off".
template <class Flags>
ChoiceField checkBoxField(std::string record, std::string name, int entry, Flags flags, int bit) {
    return bitsField(std::move(record), std::move(name), entry, flags, bit,
                     [bit](std::int16_t f) { return onOffWords(f & bit); });
}

/// The channel of the entry `at` gives from a record, named as the car's channel list names it.
template <class At>
ChoiceField channelField(const std::string& record, int entry, At at, const shared::CarChannelTable& car) {
    return memberField(
        record, "Channel", entry, [at](auto& r) -> auto& { return at(r).ChannelId; },
        [&car](std::int16_t id) { return channelRow(car, id).Name; });
}

/// The RPM limit of the entry `at` gives from a record.
template <class At>
ChoiceField rpmLimitField(const std::string& record, int entry, At at) {
    return memberField(
        record, "RPM Limit", entry, [at](auto& r) -> auto& { return at(r).RpmValue; },
        [](std::int16_t v) { return std::to_string(v); });
}

/// Adds to `fields` those of the entry `at` gives from a record (an alarm, an output): Channel,
/// Threshold, the entry's own `afterThreshold`, RPM Limit, MaskTime, Condition, `enableName` and
/// RPM Qualified. The window adds the rest of its own after them.
template <class At>
void addThresholdFields(std::vector<ChoiceField>& fields, const std::string& record, int entry, At at,
                        const shared::CarChannelTable& car, std::vector<ChoiceField> afterThreshold,
                        const std::string& enableName) {
    const auto flags = [at](auto& r) -> auto& { return at(r).Flags; };
    fields.push_back(channelField(record, entry, at, car));
    fields.push_back(memberField(
        record, "Threshold", entry, [at](auto& r) -> auto& { return at(r).Threshold; },
        [](float v) { return shared::FormatValue(v); }));
    for (ChoiceField& f : afterThreshold) fields.push_back(std::move(f));
    fields.push_back(memberField(
        record, "RPM Limit", entry, [at](auto& r) -> auto& { return at(r).RpmValue; },
        [](std::int16_t v) { return std::to_string(v); }));
    fields.push_back(memberField(
        record, "MaskTime", entry, [at](auto& r) -> auto& { return at(r).MaskTime; },
        [](std::int16_t v) { return shared::FormatValue(static_cast<float>(v / 1000.0)); }));
    fields.push_back(
        bitsField(record, "Condition", entry, flags, 7, [](std::int16_t f) { return conditionName(f); }));
    fields.push_back(checkBoxField(record, enableName, entry, flags, shared::kEnabledFlag));
    fields.push_back(checkBoxField(record, "RPM Qualified", entry, flags, shared::kRpmQualifiedFlag));
}

}  // namespace config::features::ui
