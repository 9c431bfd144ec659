#pragma once
// The link back-end that talks to the logger emulator over a local stream socket in place
// of USB. Connecting stands for plugging the device in; a failed transfer drops the
// connection, as a failed USB transfer drops a real device, and the next open reconnects.

#include <string>

#include "platform/usb/socket_io.h"
#include "platform/usb/usb_link.h"
#include "platform/usb/emulator_wire.h"

namespace platform::usb {

class EmulatorLink final : public UsbLink {
public:
    explicit EmulatorLink(std::string socketPath);

    Status open() override;
    void close() override;
    bool isOpen() const override { return m_fd.valid(); }

    Status controlIn(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                     std::span<std::uint8_t> data) override;
    Status controlOut(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                      std::span<const std::uint8_t> data) override;
    Status bulkRead(std::span<std::uint8_t> buffer) override;
    Status bulkWrite(std::span<const std::uint8_t> buffer) override;

private:
    // One request frame out, one answer in; the answer payload must be exactly `answer`
    // long. Any failure closes the connection.
    Status exchange(const wire::RequestHead& head, std::span<const std::uint8_t> payload,
                    std::span<std::uint8_t> answer);

    std::string m_path;
    UniqueFd m_fd;
};

}  // namespace platform::usb
