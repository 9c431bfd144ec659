#include "tools/loggersim/recording.h"

#include <algorithm>

#include "shared/channel_ids.h"

namespace loggersim {

Recording::Recording(const shared::CarConfig& header, std::span<const std::vector<std::uint8_t>> blocks) {
    const auto counted = header.checkedLoggingTableCount();
    const std::size_t count = std::min(counted ? counted.value() : 0, blocks.size());
    for (std::size_t k = 0; k < count; ++k) {
        const shared::LoggingTableEntry& e = header.LoggingTable[k];
        const auto hz = static_cast<std::uint32_t>(shared::RateHz(e.RateCode));
        if (hz == 0 || e.SampleBytes == 0 || blocks[k].size() < e.SampleBytes) continue;
        m_channels.push_back({static_cast<std::uint16_t>(e.ChannelId), hz, e.SampleBytes, blocks[k]});
    }
    m_durationMs = static_cast<std::uint32_t>(std::max(header.LoggedTime, 0));
    m_distanceCount = header.HeadLong12;
    const auto beacons = header.checkedBeaconCount();
    for (std::size_t b = 0; b < (beacons ? beacons.value() : 0); ++b)
        m_beacons.push_back(static_cast<std::uint32_t>(header.BeaconTimes[b]));
}

const Recording::Channel* Recording::find(std::uint16_t channelId) const {
    const auto it = std::find_if(m_channels.begin(), m_channels.end(),
                                 [&](const Channel& c) { return c.Id == channelId; });
    return it == m_channels.end() ? nullptr : &*it;
}

std::optional<std::uint32_t> Recording::sampleAt(std::uint16_t channelId, std::uint64_t ms) const {
    const Channel* c = find(channelId);
    if (!c) return std::nullopt;
    const std::size_t i = static_cast<std::size_t>(ms * c->RateHz / 1000 % c->samples());
    std::uint32_t sample = 0;
    for (std::size_t b = 0; b < c->Width && b < 4; ++b)
        sample |= static_cast<std::uint32_t>(c->Bytes[i * c->Width + b]) << (8 * b);
    return sample;
}

std::optional<std::vector<std::uint8_t>> Recording::resampled(std::uint16_t channelId, std::uint32_t rateHz,
                                                              std::size_t width, std::uint64_t count) const {
    const Channel* c = find(channelId);
    if (!c || rateHz == 0 || width == 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(count) * width);
    for (std::uint64_t n = 0; n < count; ++n) {
        // The sample logged at the moment of the new sample n, the outing played round.
        const std::size_t i = static_cast<std::size_t>(n * c->RateHz / rateHz % c->samples());
        const auto from = c->Bytes.begin() + static_cast<std::ptrdiff_t>(i * c->Width);
        if (width == c->Width) {
            bytes.insert(bytes.end(), from, from + static_cast<std::ptrdiff_t>(width));
            continue;
        }
        // Another width: the same whole number, sign extended from the logged width.
        std::uint64_t value = 0;
        for (std::size_t b = 0; b < c->Width && b < 8; ++b)
            value |= static_cast<std::uint64_t>(from[static_cast<std::ptrdiff_t>(b)]) << (8 * b);
        if (c->Width < 8 && (value >> (8 * c->Width - 1)) & 1) value |= ~std::uint64_t{0} << (8 * c->Width);
        for (std::size_t b = 0; b < width; ++b)
            bytes.push_back(static_cast<std::uint8_t>(b < 8 ? value >> (8 * b) : value >> 63 ? 0xFF : 0));
    }
    return bytes;
}

}  // namespace loggersim
