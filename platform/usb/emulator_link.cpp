/*
 * Carries control and bulk transfers to a logger over a local socket, as one request frame and one
 * answer each. The transfer methods fill in a request head and leave the rest to exchange(), which
 * needs an open link and closes it on any failure after that. A caller therefore has to call
 * open() again after a failed transfer, and open() accepts the connection only once the device's
 * product id matches.
 */
#include "platform/usb/emulator_link.h"

#include <array>
#include <vector>

#include "platform/core/byte_io.h"

namespace platform::usb {

EmulatorLink::EmulatorLink(std::string socketPath) : m_path(std::move(socketPath)) {}

// Does nothing on a link already open: the descriptor is not asked for again.
Status EmulatorLink::open() {
    if (isOpen()) {
        return {};
    }
    auto fd = connectLocal(m_path);
    if (!fd) {
        return Status::fail(ErrorCode::NotFound, "No logger found: " + fd.message());
    }
    m_fd = std::move(fd.value());
    std::array<std::uint8_t, 18> descriptor{};
    wire::RequestHead head;
    head.operation = wire::Operation::Describe;
    head.length = descriptor.size();
    // No close is needed here, as exchange() has already dropped the link; the wrong product below
    // follows a successful exchange and must close it itself.
    if (auto st = exchange(head, {}, descriptor); !st) {
        return st;
    }
    // In a USB device descriptor, 18 bytes long, the product id starts at byte 10.
    platform::ByteReader r(descriptor, 10);
    if (r.u16() != kLoggerProductId) {
        close();
        return Status::fail(ErrorCode::NotFound, "The device is not a logger.");
    }
    return {};
}

void EmulatorLink::close() { m_fd.reset(); }

// `answer` is written only when the whole exchange succeeded, and its size is the exact body
// length expected; it is empty for transfers that send data.
Status EmulatorLink::exchange(const wire::RequestHead& head, std::span<const std::uint8_t> payload,
                              std::span<std::uint8_t> answer) {
    if (!isOpen()) {
        return Status::fail(ErrorCode::Disconnected, "The logger is not connected.");
    }
    // After a broken exchange, bytes left in the stream could be taken for the next answer, so the
    // connection is given up.
    auto fail = [this](Status st) {
        close();
        return st;
    };
    const auto frame = wire::encodeRequest(head, payload);
    // The timeout is passed anew to the write and to both reads, so a whole exchange can last
    // longer than one timeout.
    if (auto st = writeFull(m_fd.get(), frame, timeoutMs()); !st) {
        return fail(st);
    }
    std::array<std::uint8_t, wire::kAnswerHeadSize> headBytes{};
    if (auto st = readFull(m_fd.get(), headBytes, timeoutMs()); !st) {
        return fail(st);
    }
    wire::AnswerHead ans;
    if (!wire::decodeAnswerHead(headBytes, ans)) {
        return fail(Status::fail(ErrorCode::BadFormat, "Garbled answer from the logger."));
    }
    std::vector<std::uint8_t> body(ans.length);
    if (auto st = readFull(m_fd.get(), body, timeoutMs()); !st) {
        return fail(st);
    }
    // Checked before the length, so a refusal that carries no data is reported as a refusal and
    // not as a short transfer.
    if (ans.status != 0) {
        return fail(Status::fail(ErrorCode::Refused, "The logger stalled the request."));
    }
    // A body of 12 bytes for a 16-byte buffer fails as "12 of 16"; a longer body fails as well.
    if (body.size() != answer.size()) {
        return fail(Status::fail(ErrorCode::Io, "Short transfer: " + std::to_string(body.size()) + " of " +
                                                    std::to_string(answer.size()) + " bytes."));
    }
    std::copy(body.begin(), body.end(), answer.begin());
    return {};
}

Status EmulatorLink::controlIn(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                               std::span<std::uint8_t> data) {
    wire::RequestHead head{
        wire::Operation::Control, kVendorIn, request, value, index, static_cast<std::uint32_t>(data.size())};
    return exchange(head, {}, data);
}

Status EmulatorLink::controlOut(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                std::span<const std::uint8_t> data) {
    wire::RequestHead head{
        wire::Operation::Control, kVendorOut, request, value, index, static_cast<std::uint32_t>(data.size())};
    return exchange(head, data, {});
}

// Fills the whole buffer or fails: there are no partial reads, so the caller must ask for the
// exact amount.
Status EmulatorLink::bulkRead(std::span<std::uint8_t> buffer) {
    wire::RequestHead head{wire::Operation::BulkRead, 0, 0, 0, 0, static_cast<std::uint32_t>(buffer.size())};
    return exchange(head, {}, buffer);
}

Status EmulatorLink::bulkWrite(std::span<const std::uint8_t> buffer) {
    wire::RequestHead head{wire::Operation::BulkWrite, 0, 0, 0, 0, static_cast<std::uint32_t>(buffer.size())};
    return exchange(head, buffer, {});
}

}  // namespace platform::usb
