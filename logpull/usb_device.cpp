/*
 * Wraps the USB link and keeps the busy and on-line flags in step with it. Poll opens the link
 * when needed and reads the state block that the accessors and GetClock draw on. Each transfer
 * needs an open link, and one that fails goes through failed, which closes it, so the next Poll
 * starts with a new open.
 */
#include "logpull/usb_device.h"

#include "logpull/logger_requests.h"

namespace logpull {

CUsbDevice::CUsbDevice(std::unique_ptr<platform::usb::UsbLink> link) : m_link(std::move(link)) {}

CUsbDevice::~CUsbDevice() { Close(); }

bool CUsbDevice::Open() {
    if (m_link->isOpen()) {
        return true;
    }
    return static_cast<bool>(m_link->open());
}

// With the link already closed this returns early and leaves the flags as they are.
void CUsbDevice::Close() {
    if (!m_link->isOpen()) {
        return;
    }
    m_link->close();
    m_busy = false;
    m_onLine = false;
}

bool CUsbDevice::failed(const platform::Status& st) {
    // The link has dropped the device already; keep its reason and settle our flags.
    m_lastError = st.message();
    m_link->close();
    m_busy = false;
    m_onLine = false;
    return false;
}

// The data pointer must have room for length bytes. Busy is set for the duration of the transfer,
// which makes Poll return at once; failed clears it on an error.
bool CUsbDevice::ControlIn(char request, std::uint16_t value, std::uint16_t index, std::uint16_t length,
                           std::uint8_t* data) {
    if (!m_link->isOpen()) {
        return false;
    }
    m_busy = true;
    auto st = m_link->controlIn(static_cast<std::uint8_t>(request), value, index, std::span(data, length));
    if (!st) {
        return failed(st);
    }
    m_busy = false;
    return true;
}

bool CUsbDevice::ControlOut(char request, std::uint16_t value, std::uint16_t index) {
    if (!m_link->isOpen()) {
        return false;
    }
    auto st = m_link->controlOut(static_cast<std::uint8_t>(request), value, index, {});
    return st ? true : failed(st);
}

bool CUsbDevice::BulkRead(std::span<std::uint8_t> buffer) {
    if (!m_link->isOpen()) {
        return false;
    }
    auto st = m_link->bulkRead(buffer);
    return st ? true : failed(st);
}

bool CUsbDevice::BulkWrite(std::span<const std::uint8_t> buffer) {
    if (!m_link->isOpen()) {
        return false;
    }
    auto st = m_link->bulkWrite(buffer);
    return st ? true : failed(st);
}

void CUsbDevice::Poll() {
    if (m_busy) {
        return;
    }
    if (!m_link->isOpen()) {
        Open();
        if (!m_link->isOpen()) {
            return;
        }
    }
    std::array<std::uint8_t, kStateBlockSize> block{};
    // On failure m_state keeps the block of the last good poll, so check onLine before relying on
    // its age.
    m_onLine = ControlIn('A', 0x8000, 0, 64, block.data());
    if (m_onLine) {
        m_state = recordWithPart(block, 0);
    }
}

bool CUsbDevice::IsLogging() {
    std::array<std::uint8_t, 64> status{};
    if (!ControlIn('A', 0xFE36, 0, 64, status.data())) {
        return false;
    }
    // The mask 0x3D leaves out bits 1, 6 and 7: a status of 0x04 counts as logging, 0x42 does not.
    // A failed request also reads as not logging, and closes the link.
    return (status[0] & 0x3D) != 0;
}

// The clock word counts seconds: 125 gives 2 minutes and 5 seconds.
void CUsbDevice::GetClock(std::uint16_t& minutes, std::uint16_t& seconds) const {
    const std::uint16_t word = m_state.LoggerClock;
    minutes = static_cast<std::uint16_t>(word / 60);
    seconds = static_cast<std::uint16_t>(word % 60);
}

}  // namespace logpull
