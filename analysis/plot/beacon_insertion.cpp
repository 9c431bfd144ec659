#include "analysis/plot/beacon_insertion.h"

#include <algorithm>
#include <vector>

#include "analysis/core/channel_caches.h"
#include "analysis/core/laps.h"
#include "analysis/core/logger_data_file.h"
#include "analysis/core/outing_open.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::plot {

namespace {

std::string trimmedLeft(std::string text) {
    const auto first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// A lap index held elsewhere follows its lap when a lap is inserted before it.
void shiftPast(std::int16_t& lap, std::int32_t insertedAt) {
    if (lap >= insertedAt) ++lap;
}

}  // namespace

void InsertBeaconAtCursor(const PlotContext& context, bool processBeacon, const BeaconInsertionCalls& calls) {
    core::FolderRecord& folder = context.folder();
    const auto cursorMs = static_cast<std::int32_t>(platform::roundHalfEven(folder.CursorTime));
    const std::string question =
        "Insert a Beacon at time : " + trimmedLeft(shared::FormatMinutesSeconds(cursorMs));
    if (calls.ask && !calls.ask(kInsertBeaconTitle, question)) return;
    const auto show = [&calls](const std::string& text) {
        if (calls.show) calls.show(kInsertBeaconTitle, text);
    };
    // Without beacon processing the laps in memory are one lap over the whole outing, not the
    // logger's beacons; writing them would replace the logger's table.
    if (!processBeacon) {
        show(kBeaconsNotProcessedText);
        return;
    }
    const std::int16_t slot = context.session.CurrentOuting;
    core::OutingRecord* outing = context.outing(slot);
    if (!outing || outing->Loaded == 0) return;
    const std::int16_t c = outing->CurrentLap;
    const std::int16_t laps = outing->LapCount;
    if (laps < 0 || static_cast<std::size_t>(laps) >= outing->Laps.size() || c < 0 || c >= laps) return;
    if (!(folder.CursorTime > 1000)) return;
    if (laps >= 255) return;

    std::vector<std::int32_t> starts;
    for (std::int16_t k = 0; k <= laps; ++k)
        starts.push_back(outing->Laps[static_cast<std::size_t>(k)].BeaconTime);
    const auto T = static_cast<std::int32_t>(platform::roundHalfEven(
        static_cast<double>(folder.CursorTime) + outing->Laps[static_cast<std::size_t>(c)].BeaconTime));
    // Behind every start equal to it.
    const auto at = std::upper_bound(starts.begin(), starts.end(), T);
    const auto insertedAt = static_cast<std::int32_t>(at - starts.begin());
    starts.insert(at, T);
    const auto N = static_cast<std::int16_t>(laps + 1);

    if (auto written = core::WriteBeaconTable(outing->DataFilePath, outing->HeaderMagic,
                                              std::span<const std::int32_t>(starts).subspan(1));
        !written) {
        show(written.message());
        return;
    }

    std::vector<std::int16_t> shown;
    for (const auto& record : outing->Laps[static_cast<std::size_t>(c)].Channels)
        shown.push_back(record.Shown);
    const std::size_t channels = outing->Laps[static_cast<std::size_t>(c)].Channels.size();
    outing->LapCount = N;
    outing->Laps.assign(static_cast<std::size_t>(N) + 1, core::LapRecord{});
    for (std::size_t k = 0; k < outing->Laps.size(); ++k) {
        outing->Laps[k].BeaconTime = starts[k];
        outing->Laps[k].Channels.assign(channels, core::LapChannelRecord{});
    }
    core::FindFastLap(*outing, folder.MinimumLapTime);
    core::ReadBeaconDistances(*outing, context.session.Track, folder.TrackCorrectionPercent);
    core::ResetLapColors(*outing);
    outing->CurrentLap =
        folder.LapsDisplayed == core::kEntireOuting ? std::int16_t{0} : static_cast<std::int16_t>(c + 1);
    core::LapRecord& current = outing->Laps[static_cast<std::size_t>(outing->CurrentLap)];
    for (std::size_t k = 0; k < shown.size() && k < current.Channels.size(); ++k)
        current.Channels[k].Shown = shown[k];
    current.Shown = core::kTrue;
    // Lap numbers held elsewhere keep naming the same laps.
    if (folder.DatumOuting == slot) shiftPast(folder.DatumLap, insertedAt);
    shiftPast(outing->RememberedLap, insertedAt);
    core::ClearOutingCache(folder, slot);
    if (calls.loadTreeData) calls.loadTreeData();
}

}  // namespace analysis::plot
