/*
 * Cuts messages from the front of one fixed buffer: next() only looks, take() moves m_start past a
 * whole message, and room() makes space for the next read.
 */
#include "pipewell/link_receive_buffer.h"

#include <cstring>

namespace pipewell {

MessageCut LinkReceiveBuffer::next() const {
    MessageCut cut;
    if (waiting() < LinkHeader::kSize) return cut;
    cut.header = decodeLinkHeader(std::span(m_bytes).subspan(m_start).first<LinkHeader::kSize>());
    if (!withinLinkLimits(cut.header)) {
        cut.state = MessageCut::State::OutOfLimits;
        return cut;
    }
    // Both lengths are at least 1 here, so the casts cannot wrap.
    cut.size = LinkHeader::kSize + static_cast<std::size_t>(cut.header.tagLength) +
               static_cast<std::size_t>(cut.header.dataLength);
    cut.state = waiting() < cut.size ? MessageCut::State::NeedBody : MessageCut::State::Whole;
    return cut;
}

std::span<std::uint8_t> LinkReceiveBuffer::room() {
    constexpr std::size_t kLargestMessage = LinkHeader::kSize + kMaxTagLength + kMaxDataLength;
    if (m_start == m_end) {
        m_start = m_end = 0;
    } else if (m_bytes.size() - m_start < kLargestMessage) {
        // From m_start 61353 on, fewer than 8 + 80 + 4096 = 4184 bytes are left, too few for the
        // largest message. The two ranges may overlap, hence memmove.
        std::memmove(m_bytes.data(), m_bytes.data() + m_start, waiting());
        m_end -= m_start;
        m_start = 0;
    }
    return std::span(m_bytes).subspan(m_end);
}

std::span<std::uint8_t> LinkReceiveBuffer::take(const MessageCut& whole) {
    const auto bytes = std::span(m_bytes).subspan(m_start, whole.size);
    m_start += whole.size;
    return bytes;
}

}  // namespace pipewell
