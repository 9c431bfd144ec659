/*
 * Copies one family of calibrations out of a car record into parallel vectors, words single values
 * as text, and writes back the values the caller reports as edited. Loading limits flags and
 * rates, so the set can differ from the record; the store asks `edited` field by field so that a
 * limited value does not replace the stored one by itself. Index n names the same entry in the
 * vectors, in the record's array and in the channel list's item data.
 */
#include "config/channels/ecu_calibrations.h"

#include "platform/core/number_rules.h"
#include "shared/channel_ids.h"

namespace config::channels {

// The sign is tested before the limit: with a limit of 8, -2 gives 0, 5 stays 5 and 10 gives 8.
std::int16_t Validate(std::int16_t value, std::int16_t limit) {
    if (value < 0) return 0;
    return value > limit ? limit : value;
}

EcuCalibrationSet loadEcuCalibrations(const shared::CarConfig& record, EcuSet kind) {
    EcuCalibrationSet set;
    set.Kind = kind;
    if (kind == EcuSet::Ecu) {
        // Each pass appends to all four vectors, which keeps them the same length;
        // storeEcuCalibrations relies on this.
        for (const auto& c : record.EcuCalibrations) {
            set.Scale.push_back(c.Scale);
            set.Offset.push_back(c.Offset);
            set.Flag.push_back(Validate(c.LogEnable, 1));
            // A stored rate of 10 loads as 8, so it reads "200Hz" from the set but "1000Hz" from
            // the record.
            set.Rate.push_back(Validate(c.EcuRate, 8));
        }
    } else {
        // Flag and Rate stay empty for this kind, so they must not be indexed without a size
        // check.
        for (const auto& c : record.ExpansionCalibrations) {
            set.Scale.push_back(c.Scale);
            set.Offset.push_back(c.Offset);
        }
    }
    return set;
}

std::string_view ecuFieldName(EcuField field) {
    switch (field) {
    case EcuField::Scale: return "scale";
    case EcuField::Offset: return "offset";
    case EcuField::Flag: return "enable logging";
    case EcuField::Rate: return "rate";
    }
    return {};
}

namespace {

std::string flagText(std::int16_t flag) { return flag != 0 ? "on" : "off"; }
// Rates 0 to 10 are worded from the list and others by their number: 8 gives "200Hz", -2 gives
// "-2".
std::string rateText(std::int16_t rate) {
    return rate >= 0 && static_cast<std::size_t>(rate) < kEcuRateItems.size()
               ? std::string(kEcuRateItems[static_cast<std::size_t>(rate)])
               : std::to_string(rate);
}

}  // namespace

std::string ecuValueText(const shared::CarConfig& record, EcuSet kind, EcuField field, std::size_t n) {
    // Expansion entries have no flag or rate, so those fields give an empty text, as does an n
    // past the end.
    if (kind == EcuSet::Expansion) {
        if (n >= record.ExpansionCalibrations.size()) return {};
        const auto& c = record.ExpansionCalibrations[n];
        return field == EcuField::Scale    ? platform::cstr(c.Scale)
               : field == EcuField::Offset ? platform::cstr(c.Offset)
                                           : std::string();
    }
    if (n >= record.EcuCalibrations.size()) return {};
    const auto& c = record.EcuCalibrations[n];
    switch (field) {
    case EcuField::Scale: return platform::cstr(c.Scale);
    case EcuField::Offset: return platform::cstr(c.Offset);
    case EcuField::Flag: return flagText(c.LogEnable);
    case EcuField::Rate: return rateText(c.EcuRate);
    }
    return {};
}

// Each field checks n against its own vector, because an expansion set has scales and offsets but
// no flags or rates.
std::string ecuValueText(const EcuCalibrationSet& set, EcuField field, std::size_t n) {
    switch (field) {
    case EcuField::Scale: return n < set.Scale.size() ? platform::cstr(set.Scale[n]) : std::string();
    case EcuField::Offset: return n < set.Offset.size() ? platform::cstr(set.Offset[n]) : std::string();
    case EcuField::Flag: return n < set.Flag.size() ? flagText(set.Flag[n]) : std::string();
    case EcuField::Rate: return n < set.Rate.size() ? rateText(set.Rate[n]) : std::string();
    }
    return {};
}

void storeEcuCalibrations(shared::CarConfig& record, const EcuCalibrationSet& set,
                          const std::function<bool(EcuField, std::size_t n)>& edited) {
    if (set.Kind == EcuSet::Ecu) {
        // Stops at the shorter of the two, so an empty set writes nothing. The size of Scale
        // stands for the other vectors too.
        for (std::size_t i = 0; i < record.EcuCalibrations.size() && i < set.Scale.size(); ++i) {
            auto& c = record.EcuCalibrations[i];
            if (edited(EcuField::Scale, i)) c.Scale = set.Scale[i];
            if (edited(EcuField::Offset, i)) c.Offset = set.Offset[i];
            if (edited(EcuField::Flag, i)) c.LogEnable = set.Flag[i];
            // Written without Validate, so a rate of 10 chosen in the list is stored as 10.
            if (edited(EcuField::Rate, i)) c.EcuRate = set.Rate[i];
        }
    } else {
        for (std::size_t i = 0; i < record.ExpansionCalibrations.size() && i < set.Scale.size(); ++i) {
            if (edited(EcuField::Scale, i)) record.ExpansionCalibrations[i].Scale = set.Scale[i];
            if (edited(EcuField::Offset, i)) record.ExpansionCalibrations[i].Offset = set.Offset[i];
        }
    }
}

std::vector<shared::PickItem> ecuChannelItems(const shared::CarConfig& record,
                                              const shared::CarChannelTable& car, std::int16_t accessLevel,
                                              EcuSet kind) {
    // The ranges end at 128 + 63 = 191 and 224 + 31 = 255, so the channel table must reach index
    // 255.
    const std::int16_t first = kind == EcuSet::Ecu ? 128 : 224;
    const int count = kind == EcuSet::Ecu ? 64 : 32;
    std::vector<shared::PickItem> items;
    for (int i = 0; i < count; ++i) {
        const auto id = static_cast<std::int16_t>(first + i);
        if (!shared::IsChannelVisible(record, id, accessLevel)) continue;
        // The item data is i, not the list position, since hidden channels leave gaps: with 128
        // hidden, the first item can be channel 129 with data 1.
        items.push_back({fullName(car.Entries[static_cast<std::size_t>(id)]), static_cast<std::int16_t>(i)});
    }
    return items;
}

std::string ecuIdLabel(EcuSet kind, std::int16_t n) {
    const int id = (kind == EcuSet::Ecu ? 128 : 224) + n;
    return "ID - (" + platform::Format(id, "000") + ")";
}

std::string ecuCaption(EcuSet kind, int currentCar) {
    return std::string(kind == EcuSet::Ecu ? "ECU Calibration (" : "Exp Calibration (") +
           std::to_string(currentCar) + ")";
}

// Level 0 and levels above 3 get neither.
EcuAccess ecuAccess(std::int16_t accessLevel) {
    return {accessLevel == 1 || accessLevel == 3, accessLevel == 2 || accessLevel == 3};
}

}  // namespace config::channels
