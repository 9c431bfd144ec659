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

/// Reads every existing car, changes each and writes them back; nothing is written when a
/// car cannot be read.
Status updateEveryCar(const std::filesystem::path& setupDirectory, std::string_view errorText,
                      const std::function<void(shared::CarConfig&)>& change) {
    const auto failed = [errorText](const platform::Error& error) {
        return Status::fail(error.code, std::string(errorText) + "\n" + error.message);
    };
    std::vector<std::pair<int, shared::CarConfig>> cars;
    for (int car = 1; car <= 10; ++car) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(shared::carFilePath(setupDirectory, car), ec)) continue;
        auto record = readCarForCopy(setupDirectory, car);
        if (!record) return failed(record.error());
        cars.emplace_back(car, std::move(record.value()));
    }
    for (auto& [car, record] : cars) {
        change(record);
        if (auto written = writeCarForCopy(setupDirectory, car, record); !written)
            return failed(written.error());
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
