#include "logpull/car_files.h"

#include <filesystem>
#include <fstream>

#include "logpull/logger_image.h"
#include "logpull/logpull_settings.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"

namespace logpull {

namespace {

std::string carFileName(int n) {
    return "@LCU" + std::to_string(n) + ".cal";
}

}  // namespace

std::string FindCarFile(const platform::SettingsStore& store, std::uint16_t serial) {
    const std::string folder = settings::setupFolder(store);
    const auto matches = settings::registrationsOf(store, serial);
    const int n = matches.empty() ? 1 : matches.front();
    const std::string path = platform::resolveExisting(folder + "/" + carFileName(n));
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        return path;
    }
    return platform::resolveExisting(folder + "/" + carFileName(1));
}

bool ReadCarFile(const platform::SettingsStore& store, std::uint16_t serial, std::span<std::uint8_t> buffer) {
    if (buffer.size() < kHeaderSize) return false;
    std::ifstream in(FindCarFile(store, serial), std::ios::binary);
    if (!in) return false;
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(kHeaderSize));
    return in.gcount() == static_cast<std::streamsize>(kHeaderSize);
}

bool WriteCarFile(const platform::SettingsStore& store, std::uint16_t serial,
                  std::span<const std::uint8_t> buffer) {
    if (buffer.size() < kHeaderSize) return false;
    return static_cast<bool>(
        platform::writeFileAtomically(FindCarFile(store, serial), buffer.first(kHeaderSize)));
}

}  // namespace logpull
