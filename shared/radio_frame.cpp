/*
 * Builds radio frames and recognises them one byte at a time. The parser's state number is the
 * position in the frame of the byte it expects next, and both directions compute the CRC over the
 * payload bytes alone.
 */
#include "shared/radio_frame.h"

#include "shared/crc8.h"

#include <algorithm>

namespace shared {

std::array<std::uint8_t, kFrameSize> EncodeRadioFrame(std::uint8_t frameIndex,
                                                      const std::array<std::uint8_t, kPayloadSize>& payload) {
    std::array<std::uint8_t, kFrameSize> f{};
    f[0] = kFrameStart;
    f[1] = kFrameSecond;
    f[2] = frameIndex;
    std::copy(payload.begin(), payload.end(), f.begin() + 3);
    f[kFrameSize - 1] = ComputeCrc8(payload.data(), payload.size());
    return f;
}

std::optional<RadioFrame> FrameParser::feed(std::uint8_t byte) {
    constexpr int kCheckState = 3 + static_cast<int>(kPayloadSize);
    switch (m_state) {
    case 0:
        if (byte == kFrameStart) m_state = 1;
        return std::nullopt;
    case 1: m_state = byte == kFrameSecond ? 2 : 0; return std::nullopt;
    case 2:
        if (byte < kFrameIndexLimit) {
            m_frame.FrameIndex = byte;
            m_state = 3;
        } else {
            m_state = 0;
        }
        return std::nullopt;
    case kCheckState:
        // The state is reset before the check, so after a good or a bad frame the next byte is
        // tested as a frame start.
        m_state = 0;
        if (ComputeCrc8(m_frame.Payload.data(), kPayloadSize) == byte) return m_frame;
        ++m_badChecks;
        return std::nullopt;
    default:
        // States 3..18 fill payload bytes 0..15; the last one moves the state to 19, the check
        // byte.
        m_frame.Payload[static_cast<std::size_t>(m_state - 3)] = byte;
        ++m_state;
        return std::nullopt;
    }
}

}  // namespace shared
