#include "logpull/logpull_settings.h"

#include <cstdlib>

#include "platform/core/install_paths.h"

namespace logpull::settings {

long registrationSerial(const platform::SettingsStore& store, int n) {
    const std::string text = store.getString(registrationSection(n), shared::kSerialName, "");
    return std::strtol(text.c_str(), nullptr, 10);
}

std::vector<int> registrationsOf(const platform::SettingsStore& store, std::uint16_t serial) {
    std::vector<int> found;
    for (int n = 1; n <= kRegistrations; ++n) {
        if (registrationSerial(store, n) == serial) found.push_back(n);
    }
    return found;
}

std::string setupFolder(const platform::SettingsStore& store) {
    return platform::mapWindowsPath(store.getString(kPaths, kSetupDirectory, kSetupDirectoryDefault));
}

std::string dataFolder(const platform::SettingsStore& store) {
    return platform::mapWindowsPath(store.getString(kPaths, kDataDirectory, kDataDirectoryDefault));
}

}  // namespace logpull::settings
