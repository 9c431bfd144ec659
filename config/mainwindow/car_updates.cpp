#include "config/mainwindow/car_updates.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

#include "config/mainwindow/setup_copy.h"
#include "platform/core/number_rules.h"
#include "shared/car_files.h"

namespace config::mainwindow {

namespace {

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
        const auto path = shared::carFilePath(setupDirectory, car);
        Status written = Status::fail(platform::ErrorCode::Changed, path.string() + ": kept changing");
        for (int tries = 0; tries < kCarUpdateTries && written.code() == platform::ErrorCode::Changed;
             ++tries) {
            auto read = shared::readCarFile(path);
            if (!read.state.isLoaded())
                return failed({platform::ErrorCode::BadFormat, path.string() + ": " + read.state.reason});
            change(read.record);
            written = shared::writeCarFile(read.state, read.record, read.tail, platform::WriteIntent::Own);
            if (!written && written.code() != platform::ErrorCode::Changed)
                return failed({written.code(), path.string() + ": " + written.message()});
        }
        if (!written) return failed(written.error());
    }
    return {};
}

}  // namespace

Status writeConstantsToCars(const std::filesystem::path& setupDirectory,
                            const std::vector<std::string>& valueTexts) {
    return updateEveryCar(setupDirectory, kConstantsErrorText, [&valueTexts](shared::CarConfig& record) {
        const std::size_t n = std::min(valueTexts.size(), record.CarConstants.size());
        for (std::size_t k = 0; k < n; ++k)
            record.CarConstants[k] = static_cast<float>(platform::Val(valueTexts[k]));
    });
}

Status writeMathToCars(const std::filesystem::path& setupDirectory, const CompiledMath& math) {
    return updateEveryCar(setupDirectory, kOnboardMathErrorText, [&math](shared::CarConfig& record) {
        for (std::size_t i = 0; i < record.OnboardMathCode.size(); ++i) {
            auto& slot = record.OnboardMathCode[i];
            const auto* tokens = i < math.channels.size() ? &math.channels[i] : nullptr;
            if (!tokens || tokens->empty()) {
                slot.Defined = 0;
                slot.TokenCount = 0;
                continue;
            }
            const std::size_t count = std::min(tokens->size(), slot.Tokens.size());
            slot.Defined = 1;
            slot.TokenCount = static_cast<std::uint8_t>(count);
            for (std::size_t g = 0; g < count; ++g) {
                const auto& token = (*tokens)[g];
                slot.Tokens[g] = static_cast<std::uint16_t>(token.kind * 1024 + token.value);
            }
        }
        const std::size_t n = std::min(math.literals.size(), record.OnboardMathConstants.size());
        for (std::size_t k = 0; k < n; ++k) {
            // The literal's 4 bytes as stored, little-endian.
            const auto& b = math.literals[k];
            const std::uint32_t bits =
                b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
            record.OnboardMathConstants[k] = std::bit_cast<float>(bits);
        }
    });
}

}  // namespace config::mainwindow
