#include "analysis/exports/reference_lap_export.h"

#include <span>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/versioned_write.h"
#include "analysis/core/outing_open.h"

namespace analysis::exports {

namespace {

/// Laps of fewer samples than this have their points spread over them rather than one rounded
/// step apart: from here on the step covers the lap.
constexpr std::int64_t kSpreadBelow = 96;

platform::Error failure(platform::ErrorCode code, std::string text) {
    return platform::Error{code, std::move(text)};
}
}  // namespace

platform::Result<std::string> ReferenceLapText(core::FolderRecord& folder, std::int16_t slot) {
    core::OutingRecord* outing = core::outingAt(folder, slot);
    if (!outing || outing->Loaded == 0)
        return failure(platform::ErrorCode::Refused, core::kNoOutingLoadedText);
    const std::int16_t lap = outing->CurrentLap;
    const std::int16_t d = outing->specialChannel(core::ChannelType::Distance);
    if (d < 0 || !core::channelAt(*outing, d))
        return failure(platform::ErrorCode::NotFound, "The outing has no distance channel.");
    const core::LapRecord* from = core::lapAt(*outing, lap);
    const core::LapRecord* to = core::lapAt(*outing, static_cast<std::int16_t>(lap + 1));
    if (!from || !to) return failure(platform::ErrorCode::OutOfRange, "The lap has no lap after it.");

    core::GetChannelData(folder, slot, lap, d);
    const core::LapChannelRecord* source = core::lapChannelAt(*outing, lap, d);
    const float rate = outing->Channels[static_cast<std::size_t>(d)].SampleRate;
    const auto s0 = static_cast<std::int64_t>(
        platform::roundHalfEven(static_cast<double>(rate) * static_cast<double>(from->BeaconTime)));
    const auto s1 = static_cast<std::int64_t>(
        platform::roundHalfEven(static_cast<double>(rate) * static_cast<double>(to->BeaconTime)));
    const std::int64_t n = s1 - s0 - 1;
    const std::span<const float> samples = source ? source->Samples.view() : std::span<const float>{};
    const float perSecond = rate * 1000.0f;

    // One step between points, the lap's samples over 64 rounded to even; positions are
    // whole 32-bit numbers, so a long lap's last points stay where the step puts them. Below
    // kSpreadBelow samples that step would cover only part of the lap (or be 0), so the points
    // are spread over it instead.
    const auto step = static_cast<std::int32_t>(
        platform::roundHalfEven(static_cast<double>(n) / static_cast<double>(kReferenceLapPoints)));
    const auto position = [&](std::int64_t i) {
        if (n >= 0 && n < kSpreadBelow) return i * n / kReferenceLapPoints;  // rounded down
        return i * step;
    };
    std::string text = "[Export Reference Lap]\r\n";
    for (std::int32_t i = 0; i < kReferenceLapPoints; ++i) {
        const std::int64_t k = position(i);
        if (k < 0 || k >= static_cast<std::int64_t>(samples.size()))
            return failure(platform::ErrorCode::OutOfRange,
                           "The lap's distance samples end before point " + std::to_string(i) + ".");
        // The difference is a single-precision value before it is rounded to a whole number.
        const float difference = samples[static_cast<std::size_t>(k)] - from->BeaconDistance;
        const auto distance =
            static_cast<std::int32_t>(platform::roundHalfEven(static_cast<double>(difference)));
        const auto time = static_cast<float>(static_cast<double>(k) / static_cast<double>(perSecond));
        text += platform::Format(distance, "0.0") + ", " + platform::Format(time, "0.00") + "\r\n";
    }
    return text;
}

platform::Status WriteReferenceLapFile(const std::string& text, const std::string& path) {
    auto written = platform::replaceAsAsked(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!written) return written.error();
    return platform::Status::success();
}

platform::Status ExportReferenceLap(core::FolderRecord& folder, std::int16_t slot, const std::string& path) {
    auto text = ReferenceLapText(folder, slot);
    if (!text) return text.error();
    return WriteReferenceLapFile(*text, path);
}

}  // namespace analysis::exports
