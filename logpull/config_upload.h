#pragma once
// Sending a car's configuration to the logger: the sample memory is divided among the
// logging table's entries in proportion to the bytes each logs a second, the logging state
// is reset and the session, outing, lap and log book counters are carried over.

#include <cstdint>

#include "logpull/car_files.h"
#include "logpull/usb_device.h"
#include "logpull/user_prompts.h"
#include "platform/core/result.h"
#include "platform/core/settings_store.h"
#include "shared/car_config.h"

namespace logpull {

/// Samples a second by rate index 0..9.
inline constexpr std::uint32_t kRateHz[10] = {1000, 500, 200, 100, 50, 20, 10, 5, 2, 1};

/// Lays out every region of the record's logging table over the logger memory of a memory
/// size code, sets the closing entry and the first-region word. A table of more than 128
/// entries, a rate index above 9 or a table that logs nothing is refused unchanged.
platform::Status LayOutLoggingTable(shared::CarConfig& record, std::uint16_t memorySizeCode);

/// Copies the counters from the logger's header into the record and clears the logging
/// state.
void CarryOverLoggingState(shared::CarConfig& record, const shared::CarConfig& header, bool afterDownload,
                           bool preserveQmt);

/// Sends the record (changed in place) to the logger on line. Shows its own messages.
bool SendConfiguration(CUsbDevice& device, UserPrompts& prompts, platform::SettingsStore& store,
                       shared::CarConfig& record, bool afterDownload);

/// The Send Config command: reads the logger's car file into `car` and sends it; a car file
/// that cannot be read is named with the reason and nothing is sent.
bool OnSendConfig(CUsbDevice& device, UserPrompts& prompts, platform::SettingsStore& store, CarFile& car);

}  // namespace logpull
