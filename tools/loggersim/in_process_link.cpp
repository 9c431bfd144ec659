/*
 * Carries USB-style requests to a Logger object by a direct call. Each transfer method builds a
 * RequestHead and hands it to exchange, which calls Logger::handle and turns the outcome into a
 * Status. open must succeed before a transfer, and after a failed one the link has to be opened
 * again.
 */
#include "tools/loggersim/in_process_link.h"

#include <algorithm>
#include <array>

#include "platform/core/byte_io.h"

namespace loggersim {

using platform::ErrorCode;
using platform::Status;
using platform::usb::wire::Operation;
using platform::usb::wire::RequestHead;

Status InProcessLink::open() {
    if (m_open) {
        return {};
    }
    // Set before the descriptor is asked for, because exchange turns down a closed link; a failure
    // inside exchange clears it again.
    m_open = true;
    std::array<std::uint8_t, 18> descriptor{};
    RequestHead head{Operation::Describe, 0, 0, 0, 0, descriptor.size()};
    if (auto st = exchange(head, {}, descriptor); !st) {
        return Status::fail(ErrorCode::NotFound, "No logger found: " + st.message());
    }
    // 0x0A u16 product id of the device descriptor
    if (platform::ByteReader(descriptor, 10).u16() != platform::usb::kLoggerProductId) {
        // exchange succeeded here, so nothing has closed the link yet.
        m_open = false;
        return Status::fail(ErrorCode::NotFound, "The device is not a logger.");
    }
    return {};
}

Status InProcessLink::exchange(const RequestHead& head, std::span<const std::uint8_t> payload,
                               std::span<std::uint8_t> answer) {
    // A closed link is turned down before the logger is called, so the attempt does not count as a
    // request there.
    if (!m_open) {
        return Status::fail(ErrorCode::Disconnected, "The logger is not connected.");
    }
    Answer a = m_logger.handle(head, payload);
    auto fail = [this](ErrorCode code, std::string text) {
        m_open = false;
        return Status::fail(code, std::move(text));
    };
    switch (a.outcome) {
    case Outcome::Done: break;
    case Outcome::Refused: return fail(ErrorCode::Refused, "The logger stalled the request.");
    // The length check below reports it: 18 bytes asked for and 9 given fail with "Short transfer:
    // 9 of 18 bytes."
    case Outcome::ShortRead: break;
    case Outcome::Stall: return fail(ErrorCode::Timeout, "The logger did not answer in time.");
    case Outcome::Disconnect: return fail(ErrorCode::Disconnected, "The logger was disconnected.");
    }
    // The sizes must match exactly. Writes pass an empty answer, so they expect no bytes back.
    if (a.data.size() != answer.size()) {
        return fail(ErrorCode::Io, "Short transfer: " + std::to_string(a.data.size()) + " of " +
                                       std::to_string(answer.size()) + " bytes.");
    }
    std::copy(a.data.begin(), a.data.end(), answer.begin());
    return {};
}

Status InProcessLink::controlIn(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                std::span<std::uint8_t> data) {
    // The size of data is both the length asked for and the length the answer must have.
    RequestHead head{Operation::Control,
                     platform::usb::kVendorIn,
                     request,
                     value,
                     index,
                     static_cast<std::uint32_t>(data.size())};
    return exchange(head, {}, data);
}

Status InProcessLink::controlOut(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                 std::span<const std::uint8_t> data) {
    RequestHead head{Operation::Control,
                     platform::usb::kVendorOut,
                     request,
                     value,
                     index,
                     static_cast<std::uint32_t>(data.size())};
    return exchange(head, data, {});
}

Status InProcessLink::bulkRead(std::span<std::uint8_t> buffer) {
    RequestHead head{Operation::BulkRead, 0, 0, 0, 0, static_cast<std::uint32_t>(buffer.size())};
    return exchange(head, {}, buffer);
}

Status InProcessLink::bulkWrite(std::span<const std::uint8_t> buffer) {
    RequestHead head{Operation::BulkWrite, 0, 0, 0, 0, static_cast<std::uint32_t>(buffer.size())};
    return exchange(head, buffer, {});
}

}  // namespace loggersim
