#include "logpull/car_files.h"

#include "logpull/logpull_settings.h"
#include "platform/core/file_util.h"
#include "shared/car_files.h"
#include "shared/car_image_file.h"

namespace logpull {

std::string FindCarFile(const platform::SettingsStore& store, std::uint16_t serial) {
    const std::string folder = settings::setupFolder(store);
    const auto matches = settings::registrationsOf(store, serial);
    const int n = matches.empty() ? 1 : matches.front();
    const std::string path = shared::carFilePath(folder, n).string();
    // Anything at the path, even a link that leads nowhere, is this car's file: taking car 1's
    // in its place would send another car's logging table to this logger.
    if (platform::hasEntry(path)) return path;
    return shared::carFilePath(folder, 1).string();
}

platform::FileState ReadCarFile(const platform::SettingsStore& store, std::uint16_t serial,
                                shared::CarConfig& record, std::vector<std::uint8_t>* tail) {
    const std::string path = FindCarFile(store, serial);
    auto bytes = platform::readFile(path);
    if (!bytes) return platform::FileState::failedRead(path, bytes.error());
    if (bytes->size() < shared::CarConfig::kSize)
        return platform::FileState::unusable(path, "it holds " + std::to_string(bytes->size()) + " of the " +
                                                       std::to_string(shared::CarConfig::kSize) +
                                                       " bytes of a car file");
    // A record whose tables cannot be laid out (garbage, a foreign file) is no car file to send.
    auto read = shared::CarConfig::fromBytes(*bytes);
    if (auto check = shared::checkCarConfig(read.value()); !check)
        return platform::FileState::unusable(path, "it is no car file: " + check.message());
    record = read.value();
    if (tail) tail->assign(bytes->begin() + shared::CarConfig::kSize, bytes->end());
    return platform::FileState::read(path, *bytes);
}

bool ReadCarFile(const platform::SettingsStore& store, std::uint16_t serial, CarFile& car) {
    car.state = ReadCarFile(store, serial, car.record, &car.tail);
    return car.state.isLoaded();
}

std::string carFileFault(const std::string& lead, const platform::FileState& state) {
    if (state.isAbsent()) return lead + "\nThere is no car file " + state.path + ".";
    return lead + "\n" + state.describe() + ".";
}

platform::Status WriteCarFile(CarFile& car, platform::WriteIntent intent) {
    if (!car.state.isLoaded())
        return platform::Status::fail(platform::ErrorCode::Refused, carFileFault("", car.state).substr(1));
    return shared::writeCarFile(car.state, car.record, car.tail, intent);
}

}  // namespace logpull
