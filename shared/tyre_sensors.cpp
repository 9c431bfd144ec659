#include "shared/tyre_sensors.h"

#include <cmath>
#include <vector>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "platform/core/number_rules.h"
#include "shared/folder_paths.h"

namespace shared {

std::string TmsRegistrationPath(std::string_view setupDirectory) {
    return platform::resolveExisting(std::string(setupDirectory) + "/" +
                                     std::string(kTmsRegistrationFileName));
}

platform::Status ReadTmsRegistration(std::string_view setupDirectory, TmsRegistration& registration) {
    const std::string path = TmsRegistrationPath(setupDirectory);
    if (!FileExists(path)) {
        registration = TmsRegistration{};
        return {};
    }
    auto bytes = platform::readFile(path);
    if (!bytes) return platform::Status::fail(bytes.code(), "Error : " + bytes.message());
    const std::span<const std::uint8_t> all(*bytes);
    // Read by position alone; a short file leaves zeros.
    registration.Blocks = readRecord<decltype(TmsRegistration::Blocks)>(
        all.size() > TmsHeader::kSize ? all.subspan(TmsHeader::kSize) : all.subspan(0, 0));
    return {};
}

platform::Status WriteTmsRegistration(std::string_view setupDirectory, const TmsRegistration& registration) {
    TmsHeader header;
    platform::storeText(header.TmsMagic, kTmsMagic);
    header.TmsVersion = kTmsVersion;
    std::vector<std::uint8_t> bytes;
    writeRecord(bytes, 0, header);
    writeRecord(bytes, TmsHeader::kSize, registration.Blocks);
    // The whole file is replaced, so a full disk leaves the old one; bytes after the blocks stay.
    if (auto s = platform::updateFileAtomically(TmsRegistrationPath(setupDirectory), {{0, bytes}}); !s)
        return platform::Status::fail(s.code(), "Error : " + s.message());
    return {};
}

std::string FormatSensorId(const TyreSensorEntry& entry) {
    std::string out;
    for (int i = 3; i >= 0; --i) {
        out += platform::Format(entry.SensorId[static_cast<std::size_t>(i)], "000");
        if (i > 0) out += '-';
    }
    return out;
}

std::string GetSensorLocationName(std::uint8_t location) {
    static constexpr const char* kNames[] = {"L Front", "R Front", "L Rear", "R Rear"};
    return location < 4 ? kNames[location] : "";
}

int SensorOffsetValue(std::uint8_t stored) { return stored == 0 ? 0 : stored - kSensorOffsetBias; }

void NormaliseSensorOffsets(TmsRegistrationBlock& block) {
    for (auto& entry : block) {
        if (entry.SensorOffset == 0) entry.SensorOffset = kSensorOffsetBias;
    }
}

std::int16_t BarometerToStored(double psi) {
    const double tenths = platform::roundHalfEven(psi * 10.0);
    if (!(tenths > 0.0)) return 0;
    return tenths > 32767.0 ? std::int16_t{32767} : static_cast<std::int16_t>(tenths);
}

}  // namespace shared
