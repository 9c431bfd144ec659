/*
 * Turns entries of the settings store into serials, registration lists and folder paths. There are
 * two families of reads: the plain ones hand out the default when a value cannot be read, while
 * those returning a Result pass that failure to the caller. Folder settings hold Windows paths and
 * are mapped to this system before they are returned.
 */
#include "logpull/logpull_settings.h"

#include <cstdlib>

#include "platform/core/install_paths.h"

namespace logpull::settings {

// strtol stops at the first character that does not fit a number, so "123 A" counts as 123.
long registrationSerial(const platform::SettingsStore& store, int n) {
    const std::string text = store.getString(registrationSection(n), shared::kSerialName, "");
    return std::strtol(text.c_str(), nullptr, 10);
}

std::vector<int> registrationsOf(const platform::SettingsStore& store, std::uint16_t serial) {
    std::vector<int> found;
    for (int n = 1; n <= kRegistrations; ++n) {
        // An absent or non-numeric Serial compares as 0, so it can match only a serial of 0.
        if (registrationSerial(store, n) == serial) found.push_back(n);
    }
    return found;
}

std::string unreadSetting(std::string_view section, std::string_view name, const std::string& why) {
    return "The setting \"" + std::string(name) + "\" of \"" + std::string(section) +
           "\" could not be read: " + why + ".";
}

platform::Result<std::string> readString(const platform::SettingsStore& store, std::string_view section,
                                         std::string_view name, std::string_view def) {
    auto read = store.lookUp(section, name);
    // Only a failed lookup ends here. An absent value is a successful lookup that holds nothing,
    // and it takes the default below.
    if (!read) return platform::Error{read.code(), unreadSetting(section, name, read.message())};
    return read->value_or(std::string(def));
}

platform::Result<std::int32_t> readInt(const platform::SettingsStore& store, std::string_view section,
                                       std::string_view name, std::int32_t def) {
    auto read = store.lookUp(section, name);
    if (!read) return platform::Error{read.code(), unreadSetting(section, name, read.message())};
    // As getInt reads it: an absent value, or one without a number, is the default.
    if (!read->has_value()) return def;
    // The lookup above only separates unreadable from absent; the conversion stays with getInt, so
    // both families of reads give the same number for the same text.
    return store.getInt(section, name, def);
}

platform::Result<std::vector<int>> readRegistrationsOf(const platform::SettingsStore& store,
                                                       std::uint16_t serial) {
    std::vector<int> found;
    for (int n = 1; n <= kRegistrations; ++n) {
        auto text = readString(store, registrationSection(n), shared::kSerialName, "");
        // A registration that could not be read may be this logger's: every later one is
        // known only once it is known that it is not.
        if (!text) return text.error();
        // Same conversion as registrationSerial, so this list equals that of registrationsOf when
        // each Serial can be read.
        if (std::strtol(text->c_str(), nullptr, 10) == serial) found.push_back(n);
    }
    return found;
}

platform::Result<std::string> readSetupFolder(const platform::SettingsStore& store) {
    auto folder = readString(store, kPaths, kSetupDirectory, kSetupDirectoryDefault);
    // The error already names the setting and goes out unchanged; only a text that was read is
    // mapped.
    if (!folder) return folder;
    return platform::mapWindowsPath(*folder);
}

platform::Result<std::string> readDataFolder(const platform::SettingsStore& store) {
    auto folder = readString(store, kPaths, kDataDirectory, kDataDirectoryDefault);
    if (!folder) return folder;
    return platform::mapWindowsPath(*folder);
}

std::string setupFolder(const platform::SettingsStore& store) {
    return platform::mapWindowsPath(store.getString(kPaths, kSetupDirectory, kSetupDirectoryDefault));
}

std::string dataFolder(const platform::SettingsStore& store) { return shared::downloadDataFolder(store); }

}  // namespace logpull::settings
