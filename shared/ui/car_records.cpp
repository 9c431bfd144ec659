#include "shared/ui/car_records.h"

#include <filesystem>

#include "platform/core/cp1252.h"
#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "shared/car_files.h"

namespace shared::ui {

CarPresence carFilesPresent(const std::string& setupDirectory) {
    CarPresence present{};
    // A car file there in any form (a link to a share that is offline among them) takes its
    // number: a new car never goes over it.
    for (int car = 1; car <= kCarCount; ++car)
        present[static_cast<std::size_t>(car - 1)] =
            platform::hasEntry(carFilePath(setupDirectory, car).string());
    return present;
}

platform::Result<CarConfig> readCarRecord(const std::string& setupDirectory, int car) {
    return readCarRecordAt(carFilePath(setupDirectory, car).string());
}

platform::Result<CarConfig> readCarRecordAt(const std::string& path) {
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
