#pragma once
// A logged outing the logger emulator plays from: the channels of its logging table with the
// bytes each logged, its logged time and its beacons. It gives the live values a monitor asks
// for (the sample at a moment, the outing played round and round) and the samples of a next
// outing logged on another logging table (each channel it holds, at the new rate, from the
// same moments).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "shared/car_config.h"

namespace loggersim {

class Recording {
public:
    Recording() = default;
    /// The outing of a logger header (its logging table, logged time and beacons) with the
    /// bytes each entry of the table logged, in table order.
    Recording(const shared::CarConfig& header, std::span<const std::vector<std::uint8_t>> blocks);

    bool empty() const { return m_channels.empty(); }
    std::uint32_t durationMs() const { return m_durationMs; }
    const std::vector<std::uint32_t>& beacons() const { return m_beacons; }
    /// The engine's distance the logger counted over the outing (the running count at 0x12 of
    /// its state block).
    std::int32_t distanceCount() const { return m_distanceCount; }
    /// What the engine did over the outing, as the logger adds it into its engine log book.
    struct LogbookRun {
        std::int32_t RunTimeS = 0;
        std::int32_t FullLoadTimeS = 0;
        std::int32_t Revs = 0;
        std::int16_t MaxRpm = 0;
        std::array<std::array<std::int32_t, 3>, 8> Counters{};  // per entry: total, longest, maximum
    };
    /// The held outing's log book, which began with the outing.
    const LogbookRun& logbookRun() const { return m_logbookRun; }
    /// Adds the run into a header's log book as the logger does at the end of an outing: times
    /// and revolutions added, the highest engine speed and each entry's longest time and maximum
    /// value kept where higher. The distance stays: the logger counts it in its state block, and
    /// the download program adds it into the log book.
    void addLogbookRun(shared::CarConfig& header) const;

    /// The raw sample of a channel `ms` into the outing, played round: its logged bytes,
    /// least significant first, in the low bytes. Nothing when the outing lacks the channel.
    std::optional<std::uint32_t> sampleAt(std::uint16_t channelId, std::uint64_t ms) const;
    /// `count` samples of a channel at `rateHz`, `width` bytes each, taken at the same moments
    /// of the outing: the logged bytes when the width is the same, else the logged whole number
    /// in the new width. Nothing when the outing lacks the channel.
    std::optional<std::vector<std::uint8_t>> resampled(std::uint16_t channelId, std::uint32_t rateHz,
                                                       std::size_t width, std::uint64_t count) const;

private:
    struct Channel {
        std::uint16_t Id = 0;
        std::uint32_t RateHz = 0;
        std::size_t Width = 0;
        std::vector<std::uint8_t> Bytes;
        std::size_t samples() const { return Width == 0 ? 0 : Bytes.size() / Width; }
    };
    const Channel* find(std::uint16_t channelId) const;

    std::vector<Channel> m_channels;
    std::uint32_t m_durationMs = 0;
    std::vector<std::uint32_t> m_beacons;
    std::int32_t m_distanceCount = 0;
    LogbookRun m_logbookRun;
};

}  // namespace loggersim
