#include "config/mainwindow/car_updates.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "config/mainwindow/setup_copy.h"
#include "shared/car_files.h"
#include "shared/math/onboard_math_image.h"

namespace config::mainwindow {

namespace {

using platform::Result;
using platform::Status;

// How often a car file another program keeps writing is read again before the update gives up.
constexpr int kCarUpdateTries = 5;

/// Reads every existing car (nothing is written when one cannot be read), then lays the change
/// over each car file as it stands at its write: what the change sets is made from the files the
/// caller merged, so a car file another program wrote meanwhile is read again and the change laid
/// over that, and the other program's fields stand.
Status updateEveryCar(const std::filesystem::path& setupDirectory, std::string_view errorText,
                      const std::function<void(shared::CarConfig&)>& change) {
    const auto failed = [errorText](const platform::Error& error) {
        return Status::fail(error.code, std::string(errorText) + "\n" + error.message);
    };
    std::vector<int> cars;
    for (int car = 1; car <= 10; ++car) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(shared::carFilePath(setupDirectory, car), ec)) continue;
        if (auto record = readCarForCopy(setupDirectory, car); !record) return failed(record.error());
        cars.push_back(car);
    }
    for (const int car : cars) {
        if (auto written = updateCar(setupDirectory, car, change); !written) return failed(written.error());
    }
    return {};
}

}  // namespace

Result<shared::CarConfig> updateCar(const std::filesystem::path& setupDirectory, int car,
                                    const std::function<void(shared::CarConfig&)>& change) {
    const auto path = shared::carFilePath(setupDirectory, car);
    Status written = Status::fail(platform::ErrorCode::Changed, path.string() + ": kept changing");
    for (int tries = 0; tries < kCarUpdateTries; ++tries) {
        auto read = shared::readCarFile(path);
        if (!read.state.isLoaded())
            return platform::Error{platform::ErrorCode::BadFormat, path.string() + ": " + read.state.reason};
        change(read.record);
        written = shared::writeCarFile(read.state, read.record, read.tail, platform::WriteIntent::Own);
        if (written) return read.record;
        if (written.code() != platform::ErrorCode::Changed)
            return platform::Error{written.code(), path.string() + ": " + written.message()};
    }
    return written.error();
}

Status writeConstantsToCars(const std::filesystem::path& setupDirectory,
                            const std::vector<std::string>& valueTexts) {
    return updateEveryCar(setupDirectory, kConstantsErrorText, [&valueTexts](shared::CarConfig& record) {
        shared::math::layConstantValues(record, valueTexts);
    });
}

Status writeMathToCars(const std::filesystem::path& setupDirectory,
                       const shared::math::CompiledOnboardMath& math) {
    return updateEveryCar(setupDirectory, kOnboardMathErrorText, [&math](shared::CarConfig& record) {
        shared::math::layCompiledMath(record, math);
    });
}

}  // namespace config::mainwindow
