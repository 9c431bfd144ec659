/*
 * Keeps the settings section that maps a column name to a descriptor and a period, both held in
 * one text split at its first comma. Single lookups and the conversion's own writes go straight to
 * the store. A user's choice or a whole edited list is saved instead as two value sets, `base`
 * with what was read earlier and `window` with what is wanted now, which saveSettingsMerged weighs
 * against the store. Callers therefore keep what they read until they save.
 */
#include "config/obmath/convert_map.h"

#include <span>

#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/core/settings_store.h"

namespace config {

// Goes through the whole section and trims each stored name, so a name stored with trailing blanks
// still matches. From "Speed, 0.1" it returns "Speed" and 0.1.
std::optional<MappedColumn> ReadConvertMap(const platform::SettingsStore& settings, std::string_view column) {
    const std::string_view wanted = platform::trimRight(column);
    for (const auto& [key, text] : settings.getAllSettings(kConvertSection)) {
        if (platform::trimRight(key) != wanted) continue;
        const std::size_t comma = text.find(',');
        // The first matching name decides: without a comma in its text the column counts as
        // unmapped, and a later name that trims alike is not tried.
        if (comma == std::string::npos) return std::nullopt;
        return MappedColumn{text.substr(0, comma),
                            static_cast<float>(platform::Val(std::string_view(text).substr(comma + 1)))};
    }
    return std::nullopt;
}

std::string periodText(float period) { return platform::cstr(period); }

namespace {

// A mapping as the conversion writes it.
std::string entryText(std::string_view descriptor, float period) {
    return std::string(descriptor) + ", " + periodText(period);
}

}  // namespace

platform::Status WriteConvertEntry(platform::SettingsStore& settings, std::string_view column,
                                   std::string_view descriptor, float period) {
    return settings.saveString(kConvertSection, platform::trimRight(column), entryText(descriptor, period));
}

platform::Status WriteChosenConvertEntry(platform::SettingsStore& settings,
                                         const std::optional<std::string>& read, std::string_view column,
                                         std::string_view descriptor, float period,
                                         const platform::WriteIntent& intent) {
    const std::string name(platform::trimRight(column));
    // An empty `read` goes into `base` as a value that was absent, which sets a new mapping apart
    // from a changed one.
    platform::SettingsValues base{std::string(kConvertSection), {}};
    base.set(name, read);
    platform::SettingsValues window = base;
    window.set(name, entryText(descriptor, period));
    return platform::saveSettingsMerged(settings, std::span(&base, 1), std::span(&window, 1), intent);
}

namespace {

// An entry as the window lists a value: the text before the first comma and the text after it
// (a text without a comma is all descriptor, with no period).
ConvertEntry entryOf(const std::string& name, const std::string& text) {
    // Nothing is trimmed here: "Speed, 0.1" gives the period " 0.1" with its blank, so an entry
    // shown and left alone still compares equal in SaveConvertMap.
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) return {name, text, {}};
    return {name, text.substr(0, comma), text.substr(comma + 1)};
}

}  // namespace

std::vector<ConvertEntry> LoadConvertNames(const platform::SettingsStore& settings) {
    std::vector<ConvertEntry> entries;
    for (const auto& [key, text] : settings.getAllSettings(kConvertSection))
        entries.push_back(entryOf(key, text));
    return entries;
}

platform::SettingsValues ConvertMapAsStored(const platform::SettingsStore& settings) {
    platform::SettingsValues read{std::string(kConvertSection), {}};
    for (const auto& [key, text] : settings.getAllSettings(kConvertSection))
        read.values.emplace_back(key, text);
    return read;
}

platform::Status SaveConvertMap(platform::SettingsStore& settings, const platform::SettingsValues& read,
                                const std::vector<ConvertEntry>& entries,
                                const platform::WriteIntent& intent) {
    for (const ConvertEntry& e : entries) {
        if (platform::trimRight(e.column).empty())
            return platform::Status::fail(platform::ErrorCode::BadFormat,
                                          "A conversion entry without a channel name cannot be saved");
    }
    platform::SettingsValues base = read;
    base.section = kConvertSection;
    // The window's values: none but its entries, each as read where the user left it so.
    platform::SettingsValues window{base.section, {}};
    // Each name read starts out as removed; the loop below gives a value back to those still
    // listed, and what stays empty is what the user deleted.
    for (const auto& value : base.values) window.set(value.first, std::nullopt);
    for (const ConvertEntry& e : entries) {
        const std::string name(platform::trimRight(e.column));
        const auto asRead = base.find(name);
        // Reusing the text as read matters for one without a comma: "Speed" lists as descriptor
        // "Speed" with no period, and joining those again would store "Speed,", a change the user
        // never made.
        if (asRead && entryOf(name, *asRead) == ConvertEntry{name, e.descriptor, e.period}) {
            window.set(name, asRead);
        } else {
            window.set(name, e.descriptor + "," + e.period);
        }
    }
    return platform::saveSettingsMerged(settings, std::span(&base, 1), std::span(&window, 1), intent);
}

bool isDistanceName(std::string_view descriptor) {
    return platform::upperCase(platform::trimRight(descriptor)) == "DISTANCE";
}

}  // namespace config
