#pragma once
// The frames between the emulator back-end and the logger emulator over a local stream
// socket. One request frame, one answer frame, in turn.
//
// Request frame, 12-byte head then payload:
//   0x00 u8  operation (Operation)
//   0x01 u8  bmRequestType (control only)
//   0x02 u8  request letter (control only)
//   0x03 u8  0
//   0x04 u16 value
//   0x06 u16 index
//   0x08 u32 length: bytes asked for (control in, bulk read) or payload length (control out,
//            bulk write)
// Answer frame, 5-byte head then payload:
//   0x00 u8  status (0 done, 1 stalled / refused)
//   0x01 u32 payload length

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::usb::wire {

enum class Operation : std::uint8_t {
    Describe = 1,  // the 18-byte device descriptor
    Control = 2,
    BulkRead = 3,
    BulkWrite = 4,
};

inline constexpr std::size_t kRequestHeadSize = 12;
inline constexpr std::size_t kAnswerHeadSize = 5;
/// Largest payload either side accepts; larger lengths are garbled frames.
inline constexpr std::uint32_t kMaxPayload = 1u << 24;

struct RequestHead {
    Operation operation = Operation::Describe;
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint32_t length = 0;
};

struct AnswerHead {
    std::uint8_t status = 0;
    std::uint32_t length = 0;
};

std::vector<std::uint8_t> encodeRequest(const RequestHead& head, std::span<const std::uint8_t> payload);
/// False for an unknown operation or a length above kMaxPayload.
bool decodeRequestHead(std::span<const std::uint8_t, kRequestHeadSize> bytes, RequestHead& head);

std::vector<std::uint8_t> encodeAnswer(std::uint8_t status, std::span<const std::uint8_t> payload);
bool decodeAnswerHead(std::span<const std::uint8_t, kAnswerHeadSize> bytes, AnswerHead& head);

}  // namespace platform::usb::wire
