/*
 * Numbers frames from 0, encodes each with its payload and passes the bytes to the writer,
 * damaging or withholding some by chance. A dropped frame still uses up its number, so the
 * receiver sees a gap in the counter. The random draws share one seeded generator, so their order
 * within feedOne decides which faults a seed gives.
 */
#include "tools/radiofeeder/radio_feeder.h"

namespace radiofeeder {

Payload PayloadOf(std::uint64_t n) {
    Payload p{};
    // Low byte first: n = 300 gives 44 and 1, then byte 2 is 2102 cut to 54.
    p[0] = static_cast<std::uint8_t>(n);
    p[1] = static_cast<std::uint8_t>(n >> 8);
    for (std::size_t i = 2; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(n * 7 + i);
    return p;
}

RadioFeeder::RadioFeeder(FeedOptions options, Writer writer)
    : m_options(options), m_writer(std::move(writer)), m_random(options.Seed) {}

bool RadioFeeder::chance(int percent) {
    // A percent of 0 or less draws nothing, so a disabled fault leaves the random sequence
    // untouched.
    return percent > 0 && std::uniform_int_distribution<int>(0, 99)(m_random) < percent;
}

bool RadioFeeder::feedOne() {
    auto frame = shared::EncodeRadioFrame(m_options.FrameIndex, m_options.PayloadFor(m_next++));
    if (chance(m_options.DropPercent)) {
        ++m_counts.Dropped;
        return true;
    }
    if (chance(m_options.GarblePercent)) {
        // A flipped bit in the payload or the check byte fails the check.
        const auto at = std::uniform_int_distribution<std::size_t>(3, frame.size() - 1)(m_random);
        frame[at] ^= static_cast<std::uint8_t>(1u << std::uniform_int_distribution<int>(0, 7)(m_random));
        ++m_counts.Garbled;
    } else {
        ++m_counts.Sent;
    }
    std::span<const std::uint8_t> bytes(frame);
    if (m_options.Split) {
        const auto cut = std::uniform_int_distribution<std::size_t>(1, frame.size() - 1)(m_random);
        // The cut leaves at least one byte on each side; a failed first write skips the second.
        return m_writer(bytes.first(cut)) && m_writer(bytes.subspan(cut));
    }
    return m_writer(bytes);
}

}  // namespace radiofeeder
