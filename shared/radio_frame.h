#pragma once
// Finds radio frames in the byte stream of the radio receiver. A frame is 20 bytes:
//   0  ':' (0x3A)   1  0x11   2  frame index 0..31   3..18  payload   19  CRC-8 of the payload
// Bytes between frames are ignored. The parser never looks for ':' inside a frame, so a
// lost byte costs the frame it was in and usually the next one as well.

#include <array>
#include <cstdint>
#include <optional>

namespace shared {

inline constexpr std::size_t kFrameSize = 20;
inline constexpr std::size_t kPayloadSize = 16;
inline constexpr std::uint8_t kFrameStart = 0x3A;
inline constexpr std::uint8_t kFrameSecond = 0x11;
inline constexpr std::uint8_t kFrameIndexLimit = 32;

struct RadioFrame {
    std::uint8_t FrameIndex = 0;
    std::array<std::uint8_t, kPayloadSize> Payload{};
};

/// The 20 bytes of a frame with its check byte, as the radio receiver passes it on.
std::array<std::uint8_t, kFrameSize> EncodeRadioFrame(std::uint8_t frameIndex,
                                                      const std::array<std::uint8_t, kPayloadSize>& payload);

/// Byte-by-byte frame state machine; its state persists across reads, so a frame split
/// over two reads is assembled.
class FrameParser {
public:
    /// Takes one byte; gives the frame when this byte completed one whose check byte matched.
    std::optional<RadioFrame> feed(std::uint8_t byte);

    /// Frames dropped for a wrong check byte since construction.
    std::uint64_t badChecks() const { return m_badChecks; }

private:
    int m_state = 0;
    RadioFrame m_frame;
    std::uint64_t m_badChecks = 0;
};

}  // namespace shared
