#pragma once
// The one owner of the logger link. The main window polls it on every timer tick; every
// other command reaches the logger through it. A failed request closes the link and the
// next poll searches again.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/usb/usb_link.h"
#include "shared/car_config.h"

namespace logpull {

class CUsbDevice {
public:
    explicit CUsbDevice(std::unique_ptr<platform::usb::UsbLink> link);
    ~CUsbDevice();
    CUsbDevice(const CUsbDevice&) = delete;
    CUsbDevice& operator=(const CUsbDevice&) = delete;

    /// Opens the first logger (product id 1230); true at once when one is open.
    bool Open();
    /// Saves the link's last error, closes the link, clears busy and on-line.
    void Close();
    /// Vendor request device to host of `length` bytes into data.
    bool ControlIn(char request, std::uint16_t value, std::uint16_t index, std::uint16_t length,
                   std::uint8_t* data);
    /// Vendor request host to device; every caller sends no data stage.
    bool ControlOut(char request, std::uint16_t value, std::uint16_t index);
    bool BulkRead(std::span<std::uint8_t> buffer);
    bool BulkWrite(std::span<const std::uint8_t> buffer);
    /// Opens when needed, then reads the logger state block; sets the on-line flag.
    void Poll();
    /// True when the logger reports logging in progress.
    bool IsLogging();
    void GetClock(std::uint16_t& minutes, std::uint16_t& seconds) const;

    bool onLine() const { return m_onLine; }
    bool busy() const { return m_busy; }
    bool isOpen() const { return m_link->isOpen(); }
    /// The state block of the last successful poll, as the head of a header record.
    const shared::CarConfig& state() const { return m_state; }
    std::uint16_t serialNumber() const { return m_state.LoggerSerial; }
    std::uint16_t memorySizeCode() const { return m_state.MemorySizeCode; }
    /// The memory status word at 10.
    std::uint16_t memoryStatus() const { return m_state.HeadWords0A[0]; }
    /// The text of the failure that last closed the link ("the system's message").
    const std::string& lastErrorText() const { return m_lastError; }

    platform::usb::UsbLink& link() { return *m_link; }

private:
    bool failed(const platform::Status& st);

    std::unique_ptr<platform::usb::UsbLink> m_link;
    std::string m_lastError = "The device is not connected.";
    bool m_busy = false;
    bool m_onLine = false;
    shared::CarConfig m_state{};
};

}  // namespace logpull
