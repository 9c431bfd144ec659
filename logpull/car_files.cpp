#include "logpull/car_files.h"

#include <filesystem>

#include "logpull/logpull_settings.h"
#include "platform/core/file_util.h"
#include "shared/car_files.h"
#include "shared/car_image_file.h"

namespace logpull {

std::string FindCarFile(const platform::SettingsStore& store, std::uint16_t serial) {
    const std::string folder = settings::setupFolder(store);
    const auto matches = settings::registrationsOf(store, serial);
    const int n = matches.empty() ? 1 : matches.front();
    const std::filesystem::path path = shared::carFilePath(folder, n);
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        return path.string();
    }
    return shared::carFilePath(folder, 1).string();
}

bool ReadCarFile(const platform::SettingsStore& store, std::uint16_t serial, shared::CarConfig& record) {
    auto read = shared::readCarImage(FindCarFile(store, serial));
    if (!read) return false;
    record = read.value();
    return true;
}

bool WriteCarFile(const platform::SettingsStore& store, std::uint16_t serial,
                  const shared::CarConfig& record) {
    return static_cast<bool>(platform::writeFileAtomically(FindCarFile(store, serial), record.toBytes()));
}

}  // namespace logpull
