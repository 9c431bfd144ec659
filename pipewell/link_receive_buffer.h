#pragma once
// The bytes a data listener has taken from its client and not handed over yet. Whatever waits
// on the connection is read into it at once, and messages are cut from its front, so a burst
// of small messages costs one read rather than two for each.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pipewell/link_message.h"

namespace pipewell {

/// How far the bytes waiting make the next message.
struct MessageCut {
    enum class State {
        NeedHeader,   // the header is not in yet
        NeedBody,     // the header is in and within the limits; its tag or data is not in yet
        OutOfLimits,  // the header's lengths break the listener's limits
        Whole,        // the whole message waits
    };
    State state = State::NeedHeader;
    LinkHeader header;
    /// The message's size on the connection (header, tag and data) once its header is in.
    std::size_t size = 0;
};

class LinkReceiveBuffer {
public:
    /// Room for several messages of the largest size a listener accepts.
    static constexpr std::size_t kCapacity = 65536;
    static_assert(kCapacity >= LinkHeader::kSize + kMaxTagLength + kMaxDataLength);

    LinkReceiveBuffer() : m_bytes(kCapacity) {}

    /// How far the bytes waiting make the next message.
    MessageCut next() const;

    /// Free room behind the bytes waiting, for the next read from the connection. There is room
    /// enough for the next message whole: the bytes waiting move to the front when it would
    /// not fit behind them.
    std::span<std::uint8_t> room();
    /// Counts `count` bytes read into the front of room() as waiting.
    void received(std::size_t count) { m_end += count; }

    /// The bytes of the next message (which must wait whole), handed over: they stay valid
    /// until the next call of room() or clear().
    std::span<std::uint8_t> take(const MessageCut& whole);

    std::size_t waiting() const { return m_end - m_start; }
    /// Forgets every byte waiting (the connection they came from has gone).
    void clear() { m_start = m_end = 0; }

private:
    std::vector<std::uint8_t> m_bytes;
    // Bytes [m_start, m_end) are waiting.
    std::size_t m_start = 0;
    std::size_t m_end = 0;
};

}  // namespace pipewell
