#include "config/channels/ecu_calibrations.h"

#include "platform/core/number_rules.h"
#include "shared/channel_ids.h"

namespace config::channels {

std::int16_t Validate(std::int16_t value, std::int16_t limit) {
    if (value < 0) return 0;
    return value > limit ? limit : value;
}

EcuCalibrationSet loadEcuCalibrations(const shared::CarConfig& record, EcuSet kind) {
    EcuCalibrationSet set;
    set.Kind = kind;
    if (kind == EcuSet::Ecu) {
        for (const auto& c : record.EcuCalibrations) {
            set.Scale.push_back(c.Scale);
            set.Offset.push_back(c.Offset);
            set.Flag.push_back(Validate(c.LogEnable, 1));
            set.Rate.push_back(Validate(c.EcuRate, 8));
        }
    } else {
        for (const auto& c : record.ExpansionCalibrations) {
            set.Scale.push_back(c.Scale);
            set.Offset.push_back(c.Offset);
        }
    }
    return set;
}

void storeEcuCalibrations(shared::CarConfig& record, const EcuCalibrationSet& set) {
    if (set.Kind == EcuSet::Ecu) {
        for (std::size_t i = 0; i < record.EcuCalibrations.size() && i < set.Scale.size(); ++i) {
            auto& c = record.EcuCalibrations[i];
            c.Scale = set.Scale[i];
            c.Offset = set.Offset[i];
            c.LogEnable = set.Flag[i];
            c.EcuRate = set.Rate[i];
        }
    } else {
        for (std::size_t i = 0; i < record.ExpansionCalibrations.size() && i < set.Scale.size(); ++i) {
            record.ExpansionCalibrations[i].Scale = set.Scale[i];
            record.ExpansionCalibrations[i].Offset = set.Offset[i];
        }
    }
}

std::vector<shared::PickItem> ecuChannelItems(const shared::CarConfig& record,
                                              const shared::CarChannelTable& car, std::int16_t accessLevel,
                                              EcuSet kind) {
    const std::int16_t first = kind == EcuSet::Ecu ? 128 : 224;
    const int count = kind == EcuSet::Ecu ? 64 : 32;
    std::vector<shared::PickItem> items;
    for (int i = 0; i < count; ++i) {
        const auto id = static_cast<std::int16_t>(first + i);
        if (!shared::IsChannelVisible(record, id, accessLevel)) continue;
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

EcuAccess ecuAccess(std::int16_t accessLevel) {
    return {accessLevel == 1 || accessLevel == 3, accessLevel == 2 || accessLevel == 3};
}

}  // namespace config::channels
