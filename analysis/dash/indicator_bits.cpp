/*
 * Turns the chosen channel's sample at the cursor into a whole-number word whose bits light the
 * lamps. ReadIndicator fills in the caption first, then goes from slot to channel to lap samples
 * to index; a step that fails returns the caption with an empty Word. The other functions work on
 * their arguments alone.
 */
#include "analysis/dash/indicator_bits.h"

#include <cmath>
#include <limits>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/plot/channel_lookup.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::dash {

std::vector<int> indicatorLampBits(
    const std::array<core::BitIndicatorEntry, core::kBitIndicatorEntries>& bits) {
    std::vector<int> lamps{0};
    // Starts at 1 because bit 0 is already in the list, whatever entry 0 says.
    for (int b = 1; b < core::kBitIndicatorEntries; ++b) {
        if (bits[static_cast<std::size_t>(b)].Active != 0) lamps.push_back(b);
    }
    return lamps;
}

std::optional<std::int32_t> indicatorSampleIndex(float rate, float cursorMs, std::size_t sampleCount) {
    const float product = rate * cursorMs;
    if (!std::isfinite(product)) return std::nullopt;
    const double index = std::floor(static_cast<double>(product));
    // Subtracting after the conversion to double gives -1 for an empty lap instead of wrapping
    // round; 100 samples allow indices 1 to 98.
    if (index < 1 || index >= static_cast<double>(sampleCount) - 1) return std::nullopt;
    return static_cast<std::int32_t>(index);
}

std::optional<std::int32_t> indicatorWord(float sample) {
    auto word = platform::clng(sample);
    if (!word) return std::nullopt;
    return *word;
}

bool indicatorBitOn(std::int32_t word, int bit) {
    if (bit < 0 || bit > 30) return false;
    // With bit at most 30 the mask is positive, so > 0 also holds for a set bit of a negative
    // word: -1 & 4 gives 4.
    return (word & (std::int32_t{1} << bit)) > 0;
}

IndicatorReading ReadIndicator(core::AnalysisSession& session) {
    core::FolderRecord& folder = session.currentFolder();
    const core::FolderOptions& options = folder.Options;
    IndicatorReading reading{std::string(platform::trimRight(options.IndicatorChannel)), std::nullopt};
    const std::int16_t slot = session.CurrentOuting;
    if (slot < 0 || slot >= core::kOutingSlots) return reading;
    core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];
    const std::int16_t channel = plot::FindChannel(outing, options.IndicatorChannel);
    if (channel < 0) return reading;
    const std::int16_t lap = outing.CurrentLap;
    // Comes before the sample lookup below, which needs the lap's data ready.
    core::GetChannelData(folder, slot, lap, channel);
    const core::ChannelRecord* record = core::channelAt(outing, channel);
    const core::LapChannelRecord* samples = core::lapChannelAt(outing, lap, channel);
    if (!record || !samples) return reading;
    const auto index = indicatorSampleIndex(record->SampleRate, folder.CursorTime, samples->Samples.size());
    if (!index) return reading;
    reading.Word = indicatorWord(samples->Samples[static_cast<std::size_t>(*index)]);
    return reading;
}

}  // namespace analysis::dash
