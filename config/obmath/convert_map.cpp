#include "config/obmath/convert_map.h"

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/core/settings_store.h"

namespace config {

std::optional<MappedColumn> ReadConvertMap(const platform::SettingsStore& settings, std::string_view column) {
    const std::string_view wanted = platform::trimRight(column);
    for (const auto& [key, text] : settings.getAllSettings(kConvertSection)) {
        if (platform::trimRight(key) != wanted) continue;
        const std::size_t comma = text.find(',');
        if (comma == std::string::npos) return std::nullopt;
        return MappedColumn{text.substr(0, comma),
                            static_cast<float>(platform::Val(std::string_view(text).substr(comma + 1)))};
    }
    return std::nullopt;
}

std::string periodText(float period) { return platform::cstr(period); }

platform::Status WriteConvertEntry(platform::SettingsStore& settings, std::string_view column,
                                   std::string_view descriptor, float period) {
    return settings.saveString(kConvertSection, platform::trimRight(column),
                               std::string(descriptor) + ", " + periodText(period));
}

std::vector<ConvertEntry> LoadConvertNames(const platform::SettingsStore& settings) {
    std::vector<ConvertEntry> entries;
    for (const auto& [key, text] : settings.getAllSettings(kConvertSection)) {
        const std::size_t comma = text.find(',');
        if (comma == std::string::npos) {
            entries.push_back({key, text, {}});
        } else {
            entries.push_back({key, text.substr(0, comma), text.substr(comma + 1)});
        }
    }
    return entries;
}

platform::Status SaveConvertMap(platform::SettingsStore& settings, const std::vector<ConvertEntry>& entries) {
    for (const ConvertEntry& e : entries) {
        if (platform::trimRight(e.column).empty())
            return platform::Status::fail(platform::ErrorCode::BadFormat,
                                          "A conversion entry without a channel name cannot be saved");
    }
    platform::SettingsStore::Transaction change(settings);
    if (!change.started()) return change.started();
    if (auto st = settings.deleteSection(kConvertSection); !st) return st;
    for (const ConvertEntry& e : entries) {
        if (auto st = settings.saveString(kConvertSection, platform::trimRight(e.column),
                                          e.descriptor + "," + e.period);
            !st)
            return st;
    }
    return change.commit();
}

bool isDistanceName(std::string_view descriptor) {
    return platform::upperCase(platform::trimRight(descriptor)) == "DISTANCE";
}

}  // namespace config
