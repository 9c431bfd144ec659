/*
 * Copies the outing described by a logger header and its byte blocks, then answers questions about
 * it by channel id. The constructor keeps just the channels with a rate and at least one whole
 * sample, and the two reading methods rely on that when they take an index modulo the sample
 * count. Both turn a moment into a sample index by whole-number arithmetic, rounding down. The log
 * book part stands apart from the channels: it is taken from one header and can be added into
 * another.
 */
#include "tools/loggersim/recording.h"

#include <algorithm>
#include <bit>

#include "shared/channel_ids.h"
#include "shared/engine_logbook.h"

namespace loggersim {

Recording::Recording(const shared::CarConfig& header, std::span<const std::vector<std::uint8_t>> blocks) {
    const auto counted = header.checkedLoggingTableCount();
    // A table count that fails its check gives no channels. Otherwise the shorter of table and
    // blocks limits the loop, so both can be indexed by k.
    const std::size_t count = std::min(counted ? counted.value() : 0, blocks.size());
    for (std::size_t k = 0; k < count; ++k) {
        const shared::LoggingTableEntry& e = header.LoggingTable[k];
        const auto hz = static_cast<std::uint32_t>(shared::RateHz(e.RateCode));
        // An entry without a whole sample must stay out, since samples() would be 0 and the modulo
        // in sampleAt and resampled would divide by zero.
        if (hz == 0 || e.SampleBytes == 0 || blocks[k].size() < e.SampleBytes) continue;
        m_channels.push_back({static_cast<std::uint16_t>(e.ChannelId), hz, e.SampleBytes, blocks[k]});
    }
    // A negative logged time counts as 0 rather than becoming a huge unsigned number.
    m_durationMs = static_cast<std::uint32_t>(std::max(header.LoggedTime, 0));
    m_distanceCount = header.HeadLong12;
    using Total = shared::EngineLogbookTotal;
    m_logbookRun.RunTimeS = header.EngineLogbookTotals[Total::kRunTimeS];
    m_logbookRun.FullLoadTimeS = header.EngineLogbookTotals[Total::kFullLoadTimeS];
    m_logbookRun.Revs = header.EngineLogbookTotals[Total::kTotalRevs];
    m_logbookRun.MaxRpm = static_cast<std::int16_t>(header.EngineLogbookWord);
    m_logbookRun.Counters = header.EngineLogbookCounters;
    const auto beacons = header.checkedBeaconCount();
    for (std::size_t b = 0; b < (beacons ? beacons.value() : 0); ++b)
        m_beacons.push_back(static_cast<std::uint32_t>(header.BeaconTimes[b]));
}

namespace {

// A 32-bit counter of the logger, which wraps as the logger's does.
std::int32_t added(std::int32_t total, std::int32_t more) {
    // The sum is made unsigned because signed overflow is undefined: 2147483647 + 1 gives
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(total) + static_cast<std::uint32_t>(more));
}

}  // namespace

void Recording::addLogbookRun(shared::CarConfig& header) const {
    using Total = shared::EngineLogbookTotal;
    using Counter = shared::EngineLogbookCounter;
    auto& totals = header.EngineLogbookTotals;
    totals[Total::kRunTimeS] = added(totals[Total::kRunTimeS], m_logbookRun.RunTimeS);
    totals[Total::kFullLoadTimeS] = added(totals[Total::kFullLoadTimeS], m_logbookRun.FullLoadTimeS);
    totals[Total::kTotalRevs] = added(totals[Total::kTotalRevs], m_logbookRun.Revs);
    const auto rpm = static_cast<std::int16_t>(header.EngineLogbookWord);
    // Compared as signed numbers, so a stored 0xFFFF is -1 and gives way to 0.
    header.EngineLogbookWord = static_cast<std::uint16_t>(std::max(rpm, m_logbookRun.MaxRpm));
    for (std::size_t k = 0; k < header.EngineLogbookCounters.size(); ++k) {
        auto& counter = header.EngineLogbookCounters[k];
        const auto& run = m_logbookRun.Counters[k];
        counter[Counter::kTotalTimeMs] = added(counter[Counter::kTotalTimeMs], run[Counter::kTotalTimeMs]);
        counter[Counter::kLongestTimeMs] =
            std::max(counter[Counter::kLongestTimeMs], run[Counter::kLongestTimeMs]);
        // The slot holds the bits of a float, so they are compared as floats and copied as bits.
        // If either is NaN the comparison is false and the header keeps its value.
        const float maximum = std::bit_cast<float>(counter[Counter::kMaximumBits]);
        const float reached = std::bit_cast<float>(run[Counter::kMaximumBits]);
        if (reached > maximum) counter[Counter::kMaximumBits] = run[Counter::kMaximumBits];
    }
}

const Recording::Channel* Recording::find(std::uint16_t channelId) const {
    // With duplicate ids the first entry in table order answers.
    const auto it = std::find_if(m_channels.begin(), m_channels.end(),
                                 [&](const Channel& c) { return c.Id == channelId; });
    return it == m_channels.end() ? nullptr : &*it;
}

std::optional<std::uint32_t> Recording::sampleAt(std::uint16_t channelId, std::uint64_t ms) const {
    const Channel* c = find(channelId);
    if (!c) return std::nullopt;
    // At 100 Hz, 3500 ms gives index 350; with 300 samples held, that wraps to 50.
    const std::size_t i = static_cast<std::size_t>(ms * c->RateHz / 1000 % c->samples());
    std::uint32_t sample = 0;
    // Narrow samples are filled up with zeros, not sign extended; of wider ones the low four bytes
    // are returned.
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
    // Going from 100 Hz to 200 Hz, new samples 0, 1, 2, 3 take logged samples 0, 0, 1, 1.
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
        // For two bytes holding 0xFFFE, bit 15 is set and the bits above are filled, giving -2.
        // Eight bytes or more need no filling, and a shift by 64 would be undefined.
        if (c->Width < 8 && (value >> (8 * c->Width - 1)) & 1) value |= ~std::uint64_t{0} << (8 * c->Width);
        // A narrower width drops the high bytes; past eight bytes the sign is repeated.
        for (std::size_t b = 0; b < width; ++b)
            bytes.push_back(static_cast<std::uint8_t>(b < 8 ? value >> (8 * b) : value >> 63 ? 0xFF : 0));
    }
    return bytes;
}

}  // namespace loggersim
