/*
 * Turns request and answer frames into bytes and back. The encoders put head and payload into one
 * buffer, while the decoders take the fixed-size head alone, so a reader can check the length
 * before it fetches the payload.
 */
#include "platform/usb/emulator_wire.h"

#include "platform/core/byte_io.h"

namespace platform::usb::wire {

std::vector<std::uint8_t> encodeRequest(const RequestHead& head, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> out;
    platform::ByteWriter w(out);
    w.u8(static_cast<std::uint8_t>(head.operation));
    w.u8(head.requestType);
    w.u8(head.request);
    w.u8(0);
    w.u16(head.value);
    w.u16(head.index);
    // Taken from the head, not from the payload, because a read asks for bytes while sending none;
    // for a write the caller must set it to payload.size().
    w.u32(head.length);
    w.bytes(payload);
    return out;
}

bool decodeRequestHead(std::span<const std::uint8_t, kRequestHeadSize> bytes, RequestHead& head) {
    platform::ByteReader r(bytes);
    const std::uint8_t op = r.u8();
    // Relies on the operations being numbered without gaps from 1 to 4.
    if (op < static_cast<std::uint8_t>(Operation::Describe) ||
        op > static_cast<std::uint8_t>(Operation::BulkWrite)) {
        return false;
    }
    head.operation = static_cast<Operation>(op);
    head.requestType = r.u8();
    head.request = r.u8();
    r.skip(1);
    head.value = r.u16();
    head.index = r.u16();
    head.length = r.u32();
    // The head is already filled in when this returns false, so its fields count only on true.
    return head.length <= kMaxPayload;
}

std::vector<std::uint8_t> encodeAnswer(std::uint8_t status, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> out;
    platform::ByteWriter w(out);
    w.u8(status);
    w.u32(static_cast<std::uint32_t>(payload.size()));
    w.bytes(payload);
    return out;
}

bool decodeAnswerHead(std::span<const std::uint8_t, kAnswerHeadSize> bytes, AnswerHead& head) {
    platform::ByteReader r(bytes);
    head.status = r.u8();
    head.length = r.u32();
    return head.status <= 1 && head.length <= kMaxPayload;
}

}  // namespace platform::usb::wire
