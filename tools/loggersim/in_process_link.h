#pragma once
// A link straight to an emulated logger in the same process, for unit tests. A stall is
// reported as a time-out at once; every failure closes the link as a USB failure does.

#include "platform/usb/usb_link.h"
#include "tools/loggersim/logger.h"

namespace loggersim {

class InProcessLink final : public platform::usb::UsbLink {
public:
    explicit InProcessLink(Logger& logger) : m_logger(logger) {}

    platform::Status open() override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }

    platform::Status controlIn(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                               std::span<std::uint8_t> data) override;
    platform::Status controlOut(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                std::span<const std::uint8_t> data) override;
    platform::Status bulkRead(std::span<std::uint8_t> buffer) override;
    platform::Status bulkWrite(std::span<const std::uint8_t> buffer) override;

private:
    platform::Status exchange(const platform::usb::wire::RequestHead& head,
                              std::span<const std::uint8_t> payload, std::span<std::uint8_t> answer);

    Logger& m_logger;
    bool m_open = false;
};

}  // namespace loggersim
