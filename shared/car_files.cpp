#include "shared/car_files.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/core/cp1252.h"
#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/install_paths.h"
#include "shared/car_convert.h"
#include "shared/car_image_file.h"
#include "shared/file_failure.h"

namespace shared {

namespace {

using platform::ErrorCode;
using platform::Status;

constexpr int kMaxCar = 10;
constexpr int kMaxChannelId = 1023;
constexpr std::size_t kTelemetryPackets = 256;
constexpr int kMaxSplits = 8;

Status badFormat(const std::string& what, long value) {
    return Status::fail(ErrorCode::BadFormat, "Invalid " + what + " " + std::to_string(value));
}

// Whether anything is at the path: a car file that is there in any form (a link to a share
// that is offline among them) is never taken for a missing one and made anew.
bool fileExists(const std::filesystem::path& path) { return platform::hasEntry(path.string()); }

// The car file is replaced as a whole, so a full disk or a kill leaves the old one; any bytes
// after the image stay.
Status writeCarFile(const std::filesystem::path& path, const CarConfig& record) {
    const std::vector<std::uint8_t> image = record.toBytes();
    return platform::updateFileAtomically(path.string(), {{0, image}});
}

}  // namespace

std::string carFileName(int carNumber) { return "@LCU" + std::to_string(carNumber) + ".Cal"; }

std::filesystem::path carFilePath(const std::filesystem::path& setupDirectory, int carNumber) {
    return platform::resolveExisting((setupDirectory / carFileName(carNumber)).string());
}

Status checkCarConfig(const CarConfig& record) {
    auto count = record.checkedLoggingTableCount();
    if (!count) return Status(count.error());
    if (auto beacons = record.checkedBeaconCount(); !beacons) return Status(beacons.error());
    if (record.TelemetryChannelCount < 0 ||
        static_cast<std::size_t>(record.TelemetryChannelCount) > kTelemetryPackets) {
        return badFormat("telemetry channel count", record.TelemetryChannelCount);
    }
    if (record.SplitCount < 0 || record.SplitCount > kMaxSplits) {
        return badFormat("split count", record.SplitCount);
    }
    for (const auto& cal : record.AnalogCalibrations) {
        if (cal.PointCount < 0 || static_cast<std::size_t>(cal.PointCount) >= AnalogCalibration::kPoints) {
            return badFormat("calibration point count", cal.PointCount);
        }
    }
    for (const auto& code : record.OnboardMathCode) {
        if (code.TokenCount > OnboardMathEntry::kMaxTokens) {
            return badFormat("on-board math token count", code.TokenCount);
        }
    }
    for (std::size_t i = 0; i < count.value(); ++i) {
        const auto id = record.LoggingTable[i].ChannelId;
        if (id < 0 || id > kMaxChannelId) return badFormat("channel id", id);
    }
    return {};
}

platform::Result<CarConfig> parseCarFile(std::span<const std::uint8_t> bytes) {
    const auto probe = readRecord<CarConfig>(bytes);
    auto record = isOldLayout(probe) ? ConvertOldCarFile(bytes) : CarConfig::fromBytes(bytes);
    if (!record) return record;
    if (auto check = checkCarConfig(record.value()); !check) return check.error();
    return record;
}

CarStore::CarStore(std::string programVersion) : m_programVersion(std::move(programVersion)) {}

Status CarStore::LoadCarFile(const std::filesystem::path& setupDirectory, int currentCar) {
    if (currentCar < 1 || currentCar > kMaxCar) {
        return Status::fail(ErrorCode::OutOfRange, "Invalid car number " + std::to_string(currentCar));
    }
    const auto path = carFilePath(setupDirectory, currentCar);
    // The path is the selected car's from here on, also when the load stops below: a following
    // import or save must go to this car's file, never to the file of the car loaded before.
    m_setupDirectory = setupDirectory;
    m_currentCar = currentCar;
    m_carFilePath = path;
    m_fileState = platform::FileState::absent(path.string());
    const std::string cannotCreate = "Can't create file: " + path.string();
    if (!fileExists(path)) {
        const auto firstCar = carFilePath(setupDirectory, 1);
        if (!fileExists(firstCar)) return Status::fail(ErrorCode::NotFound, cannotCreate);
        if (auto copied = platform::copyFileAtomically(firstCar.string(), path.string()); !copied) {
            // Car 1's file is there but could not be copied: it is named with the reason.
            const auto source = readFailureState(firstCar.string(), copied.error());
            return Status::fail(
                copied.code(),
                cannotCreate + "\n\n" + (source.isUnusable() ? source.describe() : copied.message()));
        }
    }
    auto bytes = platform::readFile(path.string());
    if (!bytes) {
        m_fileState = readFailureState(path.string(), bytes.error());
        return Status::fail(bytes.code(), m_fileState.describe());
    }
    auto record = parseCarFile(bytes.value());
    if (!record) {
        m_fileState = platform::FileState::unusable(path.string(), record.message());
        return Status::fail(record.code(), record.message() + " in " + path.string());
    }
    const bool converted = isOldLayout(readRecord<CarConfig>(bytes.value()));

    m_fileState = platform::FileState::loaded(path.string());
    m_record = record.value();
    // A converted file is written back at once in the current layout and version.
    Status saved = converted ? SaveCarFile() : Status{};
    m_carLoaded = true;
    if (m_rebuild) m_rebuild(m_record);
    return saved;
}

Status CarStore::SaveCarFile(platform::WriteIntent intent) {
    platform::storeText(m_record.FileMagic, "ZAQ LCU");
    platform::storeText(m_record.FileVersion, m_programVersion);
    m_record.HeadWord00 = 0;
    m_record.MemorySizeCode = 4;
    m_record.LoggerSerial = 0;
    m_record.LoggerClock = 0;
    m_record.HeadWord08 = 0;
    m_record.HeadWords0A.fill(0);
    m_record.LoggedTime = 0;
    m_record.StateLong44 = 0;
    m_record.WrapCount = 0;
    m_record.BeaconCount = 0;
    m_record.SessionNumber = 0;
    m_record.OutingNumber = 0;
    m_record.LapNumber = 0;
    m_record.WrapTime = 0;
    m_record.StateWord78 = 0;
    if (m_carFilePath.empty()) return Status::fail(ErrorCode::Refused, "Error : No car file loaded");
    if (auto guard = platform::mayWriteOver(m_fileState, intent); !guard)
        return Status::fail(guard.code(), "Error : " + guard.message());
    if (auto written = writeCarFile(m_carFilePath, m_record); !written) {
        return Status::fail(written.code(), "Error : " + written.message());
    }
    if (m_written) m_written();
    return {};
}

bool computeDashPrecision(CarConfig& record, const std::function<int(int channelId)>& precisionOf) {
    auto precision = [&](std::int16_t id) { return precisionOf(std::clamp<int>(id, 0, kMaxChannelId)); };
    // Two precisions share a byte, the second in the high nibble; a sum beyond a byte is cut to 255.
    bool fits = true;
    auto pair = [&](std::int16_t low, std::int16_t high) {
        const int packed = precision(low) + 16 * precision(high);
        fits = fits && packed >= 0 && packed <= 255;
        return static_cast<std::uint8_t>(std::clamp(packed, 0, 255));
    };
    for (std::size_t s = 0; s < record.DashPrecision.size(); ++s) {
        auto& bytes = record.DashPrecision[s];
        const auto& screen = record.DashScreens[s];
        const auto& satellites = record.SatelliteChannels[s];
        for (std::size_t k = 0; k < 3; ++k) bytes[k] = pair(screen[2 * k], screen[2 * k + 1]);
        bytes[3] = pair(satellites[0], satellites[1]);
        bytes[4] = pair(satellites[2], satellites[3]);
    }
    return fits;
}

Status CarStore::SaveDashPrecision(const std::function<int(int channelId)>& precisionOf) {
    if (m_carFilePath.empty() || !fileExists(m_carFilePath)) return {};
    if (auto guard = platform::mayWriteOver(m_fileState, platform::WriteIntent::Own); !guard) return guard;
    auto record = readCarImage(m_carFilePath);
    if (!record) return Status(record.error());
    if (auto check = checkCarConfig(record.value()); !check) {
        return Status::fail(check.code(), check.message() + " in " + m_carFilePath.string());
    }
    m_record = record.value();
    computeDashPrecision(m_record, precisionOf);
    if (auto written = writeCarFile(m_carFilePath, m_record); !written) return written;
    if (m_written) m_written();
    return {};
}

Status CarStore::importSetupFile(const std::filesystem::path& setupFile, platform::WriteIntent intent) {
    if (m_carFilePath.empty()) return Status::fail(ErrorCode::Refused, "No car file loaded");
    if (auto guard = platform::mayWriteOver(m_fileState, intent); !guard) return guard;
    auto bytes = platform::readFile(setupFile.string());
    if (!bytes) return Status(bytes.error());
    // Refuse a file that is no car image before the car file is touched.
    if (auto parsed = parseCarFile(bytes.value()); !parsed) {
        return Status::fail(parsed.code(), parsed.message() + " in " + setupFile.string());
    }
    if (auto written = platform::writeFileAtomically(m_carFilePath.string(), bytes.value()); !written) {
        return written;
    }
    return LoadCarFile(m_setupDirectory, m_currentCar);
}

Status CarStore::exportSetupFile(const std::filesystem::path& setupFile) const {
    if (m_carFilePath.empty()) return Status::fail(ErrorCode::Refused, "No car file loaded");
    return platform::copyFileAtomically(m_carFilePath.string(), setupFile.string());
}

}  // namespace shared
