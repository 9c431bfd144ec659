#pragma once
// The commands that look after a logger: initialising it, resetting its engine log book,
// its session counters, extracting its setup, firmware upload and read-back, and manual
// logging. Each shows its own messages and stops at the first failure.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "logpull/usb_device.h"
#include "logpull/user_prompts.h"
#include "platform/core/number_rules.h"
#include "platform/core/result.h"
#include "shared/logger_memory.h"

namespace logpull {

inline constexpr std::size_t kFirmwareImageSize = 24576;
inline constexpr std::size_t kCodeMemorySize = shared::kCodeMemorySize;

/// Writes a new state block: memory size code 2 and the logger number.
bool InitializeLcu(CUsbDevice& device, UserPrompts& prompts, std::uint16_t number);

/// Clears the engine log book in the logger, keeping its configuration and counters.
bool ResetLogbook(CUsbDevice& device, UserPrompts& prompts, const platform::LocalTime& now);

/// The four values of the Session Data dialog.
struct SessionValues {
    int session = 0;
    int outing = 0;
    int lapCount = 0;
    int paceLaps = 0;
    bool operator==(const SessionValues&) const = default;
};
/// Header bytes 64..127 as read, and the values they show.
struct SessionBlock {
    std::array<std::uint8_t, 64> bytes{};
    SessionValues shown() const;
    /// Stores the edited values (each negative result as 0).
    void apply(const SessionValues& values);
};
std::optional<SessionBlock> ReadSessionData(CUsbDevice& device, UserPrompts& prompts);
bool WriteSessionData(CUsbDevice& device, UserPrompts& prompts, const SessionBlock& block);

/// Copies the logger's header into a setup file, written off the calling thread within the bound
/// (as the output file of Read Hex File), its folder's names matched without regard to case.
bool ExtractSetup(CUsbDevice& device, UserPrompts& prompts, const std::string& path);

/// The firmware image (logger addresses 0x2000-0x7FFF) of a hex file's text, with its
/// checksum word; a line with a bad record checksum, length or type is refused.
platform::Result<std::vector<std::uint8_t>> ParseHexFile(const std::string& text);
/// Request 'H' with the guard value, then the image.
bool UploadFirmware(CUsbDevice& device, UserPrompts& prompts, std::span<const std::uint8_t> image);
/// Reads the 32,768 bytes of code memory into a file.
bool ReadHexFile(CUsbDevice& device, UserPrompts& prompts, const std::string& path);
/// Starts (true) or stops manual logging.
bool StartLogger(CUsbDevice& device, UserPrompts& prompts, bool on);

}  // namespace logpull
