#include "shared/ui/car_records.h"

#include <filesystem>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "shared/car_files.h"

namespace shared::ui {

CarPresence carFilesPresent(const std::string& setupDirectory) {
    CarPresence present{};
    for (int car = 1; car <= kCarCount; ++car) {
        std::error_code ec;
        present[static_cast<std::size_t>(car - 1)] =
            std::filesystem::is_regular_file(carFilePath(setupDirectory, car), ec);
    }
    return present;
}

platform::Result<CarConfig> readCarRecord(const std::string& setupDirectory, int car) {
    const std::string path = carFilePath(setupDirectory, car).string();
    auto bytes = platform::readFile(path);
    if (!bytes) return bytes.error();
    auto record = parseCarFile(*bytes);
    if (!record) return platform::Error{record.code(), record.message() + " in " + path};
    return std::move(record.value());
}

std::string carEntryOf(int car, const CarConfig& record) {
    return carEntryText(car, platform::fetchText(record.CarName), platform::fetchText(record.DriverName));
}

}  // namespace shared::ui
