#include "analysis/dash/dash_gauges.h"

#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/plot/channel_lookup.h"

namespace analysis::dash {

namespace {

// The channel's sample at the cursor in the outing's current lap; none when the lap has no such
// sample.
std::optional<float> sampleAtCursor(core::FolderRecord& folder, std::int16_t slot, std::int16_t channel) {
    core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];
    const std::int16_t lap = outing.CurrentLap;
    core::GetChannelData(folder, slot, lap, channel);
    const core::ChannelRecord* record = core::channelAt(outing, channel);
    const core::LapChannelRecord* samples = core::lapChannelAt(outing, lap, channel);
    if (!record || !samples) return std::nullopt;
    const double n = std::floor(static_cast<double>(record->SampleRate * folder.CursorTime));
    if (!std::isfinite(n) || n < 0 || n >= static_cast<double>(samples->Samples.size())) return std::nullopt;
    return samples->Samples[static_cast<std::size_t>(n)];
}

}  // namespace

DashReading UpdateGauges(core::AnalysisSession& session) {
    DashReading reading;
    core::FolderRecord& folder = session.currentFolder();
    const std::int16_t slot = session.CurrentOuting;
    if (slot < 0 || slot >= core::kOutingSlots) return reading;
    core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];
    if (outing.Loaded == 0) return reading;

    // Channel 0 stands for "none" here, as the outing's speed channel index did when it was
    // kept as 0 for a missing channel.
    const std::int16_t speed = outing.specialChannel(core::ChannelType::SystemSpeed);
    if (speed > 0) {
        const auto v = sampleAtCursor(folder, slot, speed);
        if (!v) return reading;
        reading.Speed = *v;
    }
    const std::int16_t rpm = plot::FindChannel(outing, "RPM");
    if (rpm != -1) {
        const auto v = sampleAtCursor(folder, slot, rpm);
        if (v) reading.EngineSpeed = *v / 1000.0f;
    }
    return reading;
}

}  // namespace analysis::dash
