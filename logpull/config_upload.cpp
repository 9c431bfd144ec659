#include "logpull/config_upload.h"

#include "logpull/car_files.h"
#include "logpull/download_record.h"
#include "logpull/logger_requests.h"
#include "logpull/logpull_settings.h"
#include "logpull/onboard_math_check.h"

namespace logpull {

using platform::ErrorCode;
using platform::Status;

namespace {

constexpr const char* kConfigurationNotSent = "\nThe configuration was not sent.";

// Start and end of an entry both at byte position p of data memory.
void placeEntry(shared::LoggingTableEntry& entry, std::uint32_t p) {
    const shared::MemoryPosition at = shared::encodeMemoryPosition(p, kPageSize);
    entry.StartOffset = entry.EndOffset = at.Offset;
    entry.StartPage = entry.EndPage = at.Page;
}

// The new configuration, told to the radio server (a new stamp) and to config (the logger's
// memory in its registrations). It reads what it builds on when it is written.
Status announceConfiguration(platform::SettingsStore& store, std::uint16_t serial,
                             const std::string& memoryCode) {
    std::int32_t stamp = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(store.getInt(settings::kChannelData, settings::kConfigStamp, 0)) + 1u);
    if (stamp == 0) stamp = 1;
    if (auto st = store.saveInt(settings::kChannelData, settings::kConfigStamp, stamp); !st) return st;
    for (int n : settings::registrationsOf(store, serial)) {
        // Only a registration that exists takes the value: a missing one reads as serial 0
        // and must not be created by a logger numbered 0.
        const std::string section = settings::registrationSection(n);
        if (store.getAllSettings(section).empty()) continue;
        if (auto st = store.saveString(section, "Memory", memoryCode); !st) return st;
    }
    return {};
}

}  // namespace

Status LayOutLoggingTable(shared::CarConfig& record, std::uint16_t memorySizeCode) {
    const auto counted = record.checkedLoggingTableCount();
    if (!counted) {
        return Status::fail(ErrorCode::OutOfRange, "The logging table holds more than 128 channels.");
    }
    const std::size_t count = counted.value();
    std::uint32_t total = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const shared::LoggingTableEntry& e = record.LoggingTable[k];
        if (e.RateCode >= std::size(kRateHz)) {
            return Status::fail(ErrorCode::BadFormat, "The logging table holds an unknown logging rate.");
        }
        total += e.SampleBytes * kRateHz[e.RateCode];
    }
    if (count > 0 && total == 0) {
        return Status::fail(ErrorCode::BadFormat, "The logging table logs no data.");
    }
    const std::uint32_t memory = static_cast<std::uint32_t>(memorySizeCode) * kMemoryUnit;
    const std::uint32_t available = memory > kPageSize ? memory - kPageSize : 0;
    std::uint32_t p = kPageSize;
    for (std::size_t k = 0; k < count; ++k) {
        shared::LoggingTableEntry& e = record.LoggingTable[k];
        placeEntry(e, p);
        const double bytesPerSecond = static_cast<double>(e.SampleBytes * kRateHz[e.RateCode]);
        const auto share = static_cast<std::uint32_t>(bytesPerSecond * available / total * 0.25);
        p += 4 * share;
    }
    // The closing entry keeps its channel, rate and size bytes; with 128 entries it lies in
    // the text behind the table.
    shared::LoggingTableEntry closing = record.loggingEntry(count).value();
    placeEntry(closing, p);
    (void)record.setLoggingEntry(count, closing);
    const std::uint32_t firstRegion =
        count == 0 ? 0
                   : static_cast<std::uint32_t>(regionStart(record.loggingEntry(1).value()) -
                                                regionStart(record.LoggingTable[0]));
    record.FirstRegionSize = static_cast<std::int16_t>(firstRegion >> 8);
    return {};
}

void CarryOverLoggingState(shared::CarConfig& record, const shared::CarConfig& header, bool afterDownload,
                           bool preserveQmt) {
    record.SessionNumber = header.SessionNumber;
    record.OutingNumber = header.OutingNumber;
    record.LoggerCounters = header.LoggerCounters;  // 0x56, 32 bytes
    record.PaceLaps = header.PaceLaps;
    // The log book: 0x80, the reset time at 0x88 and 0x8C, 0x90, 0x94, 0x98 and the entries;
    // the total at 0x84 follows below.
    for (std::size_t i : {0u, 2u, 3u, 4u, 5u}) {
        record.EngineLogbookTotals[i] = header.EngineLogbookTotals[i];
    }
    record.EngineLogbookWord = header.EngineLogbookWord;
    record.EngineLogbookCounters = header.EngineLogbookCounters;

    record.LoggedTime = 0;
    record.StateLong44 = 0;
    record.WrapCount = 0;
    record.BeaconCount = 0;
    record.WrapTime = 0;

    if (afterDownload) {
        record.LapNumber = static_cast<std::int16_t>(static_cast<std::uint16_t>(header.BeaconCount) +
                                                     static_cast<std::uint16_t>(header.LapNumber));
        // The running total of the state block is added into the log book total.
        const auto runningTotal = static_cast<std::uint32_t>(header.HeadLong12);
        const auto logbookTotal = static_cast<std::uint32_t>(header.EngineLogbookTotals[1]);
        record.EngineLogbookTotals[1] = static_cast<std::int32_t>(runningTotal + logbookTotal);
    } else {
        record.LapNumber = header.LapNumber;
        record.EngineLogbookTotals[1] = header.EngineLogbookTotals[1];
    }
    if (afterDownload || preserveQmt) {
        record.QualifyingTarget = header.QualifyingTarget;  // 0x76
        record.SplitTimes = header.SplitTimes;              // 0x1BCA, 16 bytes
    }
}

bool SendConfiguration(CUsbDevice& device, UserPrompts& prompts, platform::SettingsStore& store,
                       shared::CarConfig& record, bool afterDownload) {
    // Sent from the command, the logger's qualifying data is kept or not as the user set it:
    // a setting that could not be read decides neither.
    bool preserveQmt = false;
    if (!afterDownload) {
        const auto preserve = settings::readInt(store, settings::kSettings, settings::kPreserveQmt, 0);
        if (!preserve) {
            prompts.message("The configuration was not sent.\n" + preserve.message());
            return false;
        }
        preserveQmt = *preserve != 0;
    }
    shared::CarConfig header{};
    if (!ReadHeader(device, header)) {
        prompts.message("Failed to read header.");
        return false;
    }
    // Sending over logged data loses it: Enter keeps it.
    if (!afterDownload && header.LoggedTime != 0 &&
        !prompts.askYesNo("LCU contains data. Do you want to continue ?", DefaultAnswer::No)) {
        return false;
    }
    if (auto st = LayOutLoggingTable(record, header.MemorySizeCode); !st) {
        prompts.message(st.message());
        return false;
    }
    CarryOverLoggingState(record, header, afterDownload, preserveQmt);
    if (!WriteConfiguration(device, record)) {
        prompts.message(withSystemText("Failed to upload configuration data.", device));
        return false;
    }
    // Sent over logged data, which it cleared: what a download left of it is said as it is.
    if (!afterDownload && header.LoggedTime != 0) noteLoggerReset(store, header.LoggerSerial, {});
    // Notices to the radio server and config, written also in a run that started on defaults,
    // and kept until the settings file is free when another program holds it.
    const std::uint16_t serial = header.LoggerSerial;
    const std::string memoryCode = std::to_string(header.MemorySizeCode);
    (void)store.sendNotice("the configuration sent to logger " + std::to_string(serial),
                           [serial, memoryCode](platform::SettingsStore& notices) {
                               return announceConfiguration(notices, serial, memoryCode);
                           });
    return true;
}

bool OnSendConfig(CUsbDevice& device, UserPrompts& prompts, platform::SettingsStore& store, CarFile& car) {
    if (!device.onLine()) {
        prompts.message("LCU is off-line");
        return false;
    }
    if (device.IsLogging() &&
        !prompts.askYesNo("Logging in progress. Do you want to continue ?", DefaultAnswer::Yes)) {
        return false;
    }
    // The set-up files are asked off the window's thread: a folder whose share does not answer is
    // said, and nothing is sent.
    std::string silent;
    const auto read = ReadCarFileWithin(store, device.serialNumber(), car, silent);
    if (!read) {
        prompts.message("Could not read calibration file\n" + silent + kConfigurationNotSent);
        return false;
    }
    if (!*read) {
        prompts.message(carFileFault("Could not read calibration file", car.state));
        return false;
    }
    if (!remakeOnboardMathToSend(prompts, store, car, silent)) {
        if (!silent.empty())
            prompts.message("Could not read calibration file\n" + silent + kConfigurationNotSent);
        return false;
    }
    if (!SendConfiguration(device, prompts, store, car.record, false)) {
        return false;
    }
    prompts.message("LCU configuration successfully updated.", MessageIcon::Information);
    return true;
}

}  // namespace logpull
