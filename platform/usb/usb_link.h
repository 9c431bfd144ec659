#pragma once
// The link to a logger on USB. A logger answers vendor control requests (type 0xC0 device
// to host, 0x40 host to device) and moves the data of memory reads and writes over its bulk
// pipe. Two back-ends implement the link: libusb for a real logger and a local socket for
// the logger emulator; the program sees only this interface.
//
// Every transfer is bounded by the link's time-out, and a transfer that moves fewer bytes
// than asked for is a failure, never data.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/core/result.h"

namespace platform::usb {

/// The product id by which a logger is recognised; the vendor id is not looked at.
inline constexpr std::uint16_t kLoggerProductId = 1230;

/// bmRequestType of a vendor request.
inline constexpr std::uint8_t kVendorIn = 0xC0;
inline constexpr std::uint8_t kVendorOut = 0x40;

/// The value the index of request 'H' carries before a logger accepts a firmware image.
inline constexpr std::uint16_t kFirmwareGuard = 0x5A3C;

/// Default bound on one transfer.
inline constexpr int kDefaultTimeoutMs = 5000;

class UsbLink {
public:
    virtual ~UsbLink() = default;

    /// Opens the first logger found; an open link stays as it is.
    virtual Status open() = 0;
    /// Releases the device; a closed link stays closed.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    /// Vendor request, device to host: the answer fills all of `data` (length = data.size()).
    virtual Status controlIn(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                             std::span<std::uint8_t> data) = 0;
    /// Vendor request, host to device, with an optional data stage.
    virtual Status controlOut(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                              std::span<const std::uint8_t> data) = 0;
    /// One bulk read of exactly buffer.size() bytes.
    virtual Status bulkRead(std::span<std::uint8_t> buffer) = 0;
    /// One bulk write of the whole buffer.
    virtual Status bulkWrite(std::span<const std::uint8_t> buffer) = 0;

    void setTimeoutMs(int ms) { m_timeoutMs = ms > 0 ? ms : kDefaultTimeoutMs; }
    int timeoutMs() const { return m_timeoutMs; }

private:
    int m_timeoutMs = kDefaultTimeoutMs;
};

/// The environment variable that names the emulator's socket; when set, the emulator
/// back-end is used in place of USB.
inline constexpr const char* kEmulatorEnvVar = "QUORVANE_LOGGER_EMULATOR";

/// The link the programs use: the emulator socket when QUORVANE_LOGGER_EMULATOR is set,
/// else libusb.
std::unique_ptr<UsbLink> makeLoggerLink();

}  // namespace platform::usb
