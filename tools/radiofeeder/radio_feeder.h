#pragma once
// Test tool engine: the byte stream of a radio receiver, with the faults a radio link has:
// garbled bytes, frames split into pieces and frames dropped.

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <span>
#include <vector>

#include "shared/radio_frame.h"

namespace radiofeeder {

using Payload = std::array<std::uint8_t, shared::kPayloadSize>;

/// The payload of frame number n: a 16-bit counter in bytes 0-1, then a byte pattern.
Payload PayloadOf(std::uint64_t n);

struct FeedOptions {
    std::function<Payload(std::uint64_t)> PayloadFor = PayloadOf;  // the payload of frame n
    std::uint8_t FrameIndex = 0;
    int GarblePercent = 0;  // chance that one byte of a frame is changed
    int DropPercent = 0;    // chance that a frame is left out
    bool Split = false;     // each frame goes out in two writes at a random point
    std::uint32_t Seed = 1;
};

/// What a feeder run sent.
struct FeedCounts {
    std::uint64_t Sent = 0;     // frames written intact
    std::uint64_t Garbled = 0;  // frames written with one byte changed
    std::uint64_t Dropped = 0;  // frames left out
};

class RadioFeeder {
public:
    using Writer = std::function<bool(std::span<const std::uint8_t>)>;

    RadioFeeder(FeedOptions options, Writer writer);

    /// Writes the next frame (or drops it); false when the writer failed.
    bool feedOne();
    const FeedCounts& counts() const { return m_counts; }

private:
    bool chance(int percent);

    FeedOptions m_options;
    Writer m_writer;
    std::mt19937 m_random;
    std::uint64_t m_next = 0;
    FeedCounts m_counts;
};

}  // namespace radiofeeder
