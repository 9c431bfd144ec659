#include "logpull/config_upload.h"

#include <algorithm>
#include <vector>

#include "logpull/car_files.h"
#include "logpull/logger_image.h"
#include "logpull/logger_requests.h"
#include "logpull/logpull_settings.h"

namespace logpull {

using platform::ErrorCode;
using platform::Status;

Status LayOutLoggingTable(std::span<std::uint8_t> record, std::uint16_t memorySizeCode) {
    const std::size_t count = getU16(record, at::TableCount);
    if (count > kMaxTableEntries) {
        return Status::fail(ErrorCode::OutOfRange, "The logging table holds more than 128 channels.");
    }
    std::uint32_t total = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const TableEntry e = readTableEntry(record, k);
        if (e.rateIndex >= std::size(kRateHz)) {
            return Status::fail(ErrorCode::BadFormat, "The logging table holds an unknown logging rate.");
        }
        total += e.sampleBytes * kRateHz[e.rateIndex];
    }
    if (count > 0 && total == 0) {
        return Status::fail(ErrorCode::BadFormat, "The logging table logs no data.");
    }
    const std::uint32_t memory = static_cast<std::uint32_t>(memorySizeCode) * kMemoryUnit;
    const std::uint32_t available = memory > kPageSize ? memory - static_cast<std::uint32_t>(kPageSize) : 0;
    std::uint32_t p = kPageSize;
    for (std::size_t k = 0; k < count; ++k) {
        const TableEntry e = readTableEntry(record, k);
        putTablePosition(record, k, TablePosition::at(p));
        const double bytesPerSecond = static_cast<double>(e.sampleBytes * kRateHz[e.rateIndex]);
        const auto share = static_cast<std::uint32_t>(bytesPerSecond * available / total * 0.25);
        p += 4 * share;
    }
    putTablePosition(record, count, TablePosition::at(p));
    const std::uint32_t firstRegion =
        count == 0 ? 0 : readTableEntry(record, 1).start.bytes() - readTableEntry(record, 0).start.bytes();
    putU16(record, at::FirstRegion, static_cast<std::uint16_t>(firstRegion >> 8));
    return {};
}

namespace {

void copyBytes(std::span<std::uint8_t> record, std::span<const std::uint8_t> header, std::size_t offset,
               std::size_t length) {
    std::copy_n(header.begin() + static_cast<std::ptrdiff_t>(offset), length,
                record.begin() + static_cast<std::ptrdiff_t>(offset));
}

}  // namespace

void CarryOverLoggingState(std::span<std::uint8_t> record, std::span<const std::uint8_t> header,
                           bool afterDownload, bool preserveQmt) {
    copyBytes(record, header, at::Session, 2);
    copyBytes(record, header, at::Outing, 2);
    copyBytes(record, header, at::LogbookArea, 32);
    copyBytes(record, header, at::PaceLaps, 2);
    copyBytes(record, header, at::LogbookValue, 4);
    copyBytes(record, header, at::LogbookReset, 8);
    copyBytes(record, header, at::LogbookValues, 10);
    copyBytes(record, header, at::LogbookEntries, 96);

    putU32(record, at::LoggedTime, 0);
    putU32(record, at::State44, 0);
    putU16(record, at::WrapFlag, 0);
    putU16(record, at::BeaconCount, 0);
    putU32(record, at::State52, 0);

    if (afterDownload) {
        putU16(record, at::LapBase,
               static_cast<std::uint16_t>(getU16(header, at::BeaconCount) + getU16(header, at::LapBase)));
        putU32(record, at::LogbookTotal, getU32(header, at::RunningTotal) + getU32(header, at::LogbookTotal));
    } else {
        copyBytes(record, header, at::LapBase, 2);
        copyBytes(record, header, at::LogbookTotal, 4);
    }
    if (afterDownload || preserveQmt) {
        copyBytes(record, header, at::QualifyingWord, 2);
        copyBytes(record, header, at::QualifyingBlock, 16);
    }
}

bool SendConfiguration(CUsbDevice& device, UserPrompts& prompts, platform::SettingsStore& store,
                       std::span<std::uint8_t> record, bool afterDownload) {
    std::vector<std::uint8_t> header = blankHeader();
    if (!ReadHeader(device, header)) {
        prompts.message("Failed to read header.");
        return false;
    }
    if (!afterDownload && getU32(header, at::LoggedTime) != 0 &&
        !prompts.askYesNo("LCU contains data. Do you want to continue ?")) {
        return false;
    }
    if (auto st = LayOutLoggingTable(record, getU16(header, at::MemorySizeCode)); !st) {
        prompts.message(st.message());
        return false;
    }
    const bool preserveQmt = store.getInt(settings::kSettings, settings::kPreserveQmt, 0) != 0;
    CarryOverLoggingState(record, header, afterDownload, preserveQmt);
    if (!WriteConfiguration(device, record)) {
        prompts.message(withSystemText("Failed to upload configuration data.", device));
        return false;
    }
    std::int32_t stamp = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(store.getInt(settings::kChannelData, settings::kConfigStamp, 0)) + 1u);
    if (stamp == 0) stamp = 1;
    (void)store.saveInt(settings::kChannelData, settings::kConfigStamp, stamp);
    const std::string memoryCode = std::to_string(getU16(header, at::MemorySizeCode));
    for (int n : settings::registrationsOf(store, getU16(header, at::Serial))) {
        (void)store.saveString(settings::registrationSection(n), "Memory", memoryCode);
    }
    return true;
}

bool OnSendConfig(CUsbDevice& device, UserPrompts& prompts, platform::SettingsStore& store,
                  std::span<std::uint8_t> carRecord) {
    if (!device.onLine()) {
        prompts.message("LCU is off-line");
        return false;
    }
    if (device.IsLogging() && !prompts.askYesNo("Logging in progress. Do you want to continue ?")) {
        return false;
    }
    if (!ReadCarFile(store, device.serialNumber(), carRecord)) {
        prompts.message("Could not read calibration file");
        return false;
    }
    if (!SendConfiguration(device, prompts, store, carRecord, false)) {
        return false;
    }
    prompts.message("LCU configuration successfully updated.", MessageIcon::Information);
    return true;
}

}  // namespace logpull
