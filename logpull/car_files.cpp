#include "logpull/car_files.h"

#include <utility>

#include "logpull/logpull_settings.h"
#include "logpull/setup_within.h"
#include "platform/core/file_util.h"
#include "shared/car_files.h"
#include "shared/folder_paths.h"
#include "shared/share_answer.h"

namespace logpull {

namespace {

// The setup folder and the car a logger's registration names (car 1 without one), from the
// settings alone.
platform::Result<std::pair<std::string, int>> registeredCar(const platform::SettingsStore& store,
                                                            std::uint16_t serial) {
    // The registration first: it says which car's file the logger takes.
    const auto matches = settings::readRegistrationsOf(store, serial);
    if (!matches) return matches.error();
    const auto setup = settings::readSetupFolder(store);
    if (!setup) return setup.error();
    return std::pair{*setup, matches->empty() ? 1 : matches->front()};
}

// The car whose file the logger takes: the registered car's when its file is there.
int carWithFile(const std::string& setup, int registered) {
    // Anything at the path, even a link that leads nowhere, is this car's file: taking car 1's
    // in its place would send another car's logging table to this logger.
    return platform::hasEntry(shared::carFilePath(setup, registered).string()) ? registered : 1;
}

}  // namespace

platform::Result<int> FindCar(const platform::SettingsStore& store, std::uint16_t serial) {
    const auto registered = registeredCar(store, serial);
    if (!registered) return registered.error();
    return carWithFile(registered->first, registered->second);
}

platform::Result<std::string> FindCarFile(const platform::SettingsStore& store, std::uint16_t serial) {
    const auto car = FindCar(store, serial);
    if (!car) return car.error();
    const auto setup = settings::readSetupFolder(store);
    if (!setup) return setup;
    return shared::carFilePath(*setup, *car).string();
}

namespace {

platform::FileState readCarFileAt(const std::string& path, shared::CarConfig& record,
                                  std::vector<std::uint8_t>* tail) {
    // The suite's one rule for what a car file is: a file config would refuse (another heading,
    // a newer version, tables that cannot be laid out) is never sent to a logger either.
    shared::CarFileRead read = shared::readCarFile(path);
    if (!read.state.isLoaded()) return read.state;
    record = read.record;
    if (tail) *tail = std::move(read.tail);
    if (read.converted) {
        // The record is sent in the current layout; the file stays as it is until config converts
        // it, keeping the old one beside it.
        read.state.keptOnlyPart("its older layout, which config converts when it loads the car");
    }
    return read.state;
}

}  // namespace

platform::FileState ReadCarFile(const platform::SettingsStore& store, std::uint16_t serial,
                                shared::CarConfig& record, std::vector<std::uint8_t>* tail) {
    const auto path = FindCarFile(store, serial);
    if (!path) return platform::FileState::unusable("", path.message());
    return readCarFileAt(*path, record, tail);
}

CarFile ReadCarFileAt(const std::string& path) {
    CarFile car;
    car.state = readCarFileAt(path, car.record, &car.tail);
    return car;
}

bool ReadCarFile(const platform::SettingsStore& store, std::uint16_t serial, CarFile& car) {
    car.state = ReadCarFile(store, serial, car.record, &car.tail);
    const auto number = FindCar(store, serial);
    car.number = number ? *number : 0;
    if (car.state.isLoaded()) car.faultSaid.clear();
    return car.state.isLoaded();
}

std::optional<bool> ReadCarFileWithin(const platform::SettingsStore& store, std::uint16_t serial,
                                      CarFile& car, std::string& silent) {
    const auto registered = registeredCar(store, serial);
    // A setting not read: said as ReadCarFile says it, no file looked at.
    if (!registered) return ReadCarFile(store, serial, car);
    const std::string setup = registered->first;
    auto read = shared::askWithin(setup, [setup, n = registered->second] {
        const int number = carWithFile(setup, n);
        CarFile found = ReadCarFileAt(shared::carFilePath(setup, number).string());
        found.number = number;
        return found;
    });
    if (!read) {
        silent = shared::cannotBeReached("The setup folder", setup, shared::notAnsweringWords(setup));
        return std::nullopt;
    }
    car.state = read->state;
    car.number = read->number;
    if (!car.state.isLoaded()) return false;
    car.record = read->record;
    car.tail = std::move(read->tail);
    car.faultSaid.clear();
    return true;
}

std::optional<platform::Result<std::string>> FindCarFileWithin(const platform::SettingsStore& store,
                                                               std::uint16_t serial, std::string& silent) {
    const auto registered = registeredCar(store, serial);
    if (!registered) return platform::Result<std::string>(registered.error());
    const std::string setup = registered->first;
    const auto path = askSetupWithin(setup, [setup, n = registered->second] {
        return shared::carFilePath(setup, carWithFile(setup, n)).string();
    });
    if (!path) {
        silent = setupNotAnswering("The setup folder", setup);
        return std::nullopt;
    }
    return platform::Result<std::string>(*path);
}

std::string carFileFault(const std::string& lead, const platform::FileState& state) {
    if (state.isAbsent()) return lead + "\nThere is no car file " + state.path + ".";
    // Which car file is not known: a setting that names it could not be read.
    if (state.path.empty()) return lead + "\n" + state.reason;
    return lead + "\n" + state.describe() + ".";
}

platform::Status WriteCarFile(CarFile& car, platform::WriteIntent intent) {
    if (!car.state.isLoaded())
        return platform::Status::fail(platform::ErrorCode::Refused, carFileFault("", car.state).substr(1));
    return shared::writeCarFile(car.state, car.record, car.tail, intent);
}

std::optional<platform::Status> WriteCarFileWithin(CarFile& car, platform::WriteIntent intent,
                                                   std::string& silent) {
    const std::string path = car.state.path;
    const std::string folder = folderOf(path);
    auto written = writeSetupWithin(
        "The setup folder", folder, "The car file", path,
        [car, intent]() mutable {
            platform::Status status = WriteCarFile(car, intent);
            return std::pair{std::move(status), std::move(car.state)};
        },
        silent);
    if (!written) return std::nullopt;
    if (written->first) car.state = std::move(written->second);
    return std::move(written->first);
}

}  // namespace logpull
