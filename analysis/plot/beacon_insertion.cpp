#include "analysis/plot/beacon_insertion.h"

#include <algorithm>
#include <vector>

#include "analysis/core/laps.h"
#include "analysis/core/logger_data_file.h"
#include "analysis/core/analysis_session.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::plot {

namespace {}  // namespace

void InsertBeaconAtCursor(const PlotContext& context, bool processBeacon, const BeaconInsertionCalls& calls) {
    core::FolderRecord& folder = context.folder();
    const auto cursorMs = static_cast<std::int32_t>(platform::roundHalfEven(folder.CursorTime));
    const std::string question = "Insert a Beacon at time : " +
                                 std::string(platform::trimLeft(shared::FormatMinutesSeconds(cursorMs)));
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
    starts.insert(std::upper_bound(starts.begin(), starts.end(), T), T);

    const auto write = [&](const platform::WriteIntent& intent) {
        return core::WriteBeaconTable(outing->DataFilePath, outing->FileMark, outing->HeaderRead,
                                      std::span<const std::int32_t>(starts).subspan(1), intent);
    };
    // Each Yes covers what its box showed: a change found after it is asked about in turn.
    platform::WriteIntent intent = platform::WriteIntent::Own;
    auto written = write(intent);
    while (!written && written.code() == platform::ErrorCode::Changed && calls.replace) {
        if (!calls.replace(kInsertBeaconTitle, written.error())) return;
        const auto next = intent.confirming(written.error());
        if (next == intent) break;
        intent = next;
        written = write(intent);
    }
    if (!written) {
        show(written.message());
        return;
    }

    // The lap after the one the cursor was in becomes current, wherever the new beacon went.
    core::RebuildLaps(folder, slot, starts, context.session.Track, {static_cast<std::int16_t>(c + 1)});
    if (calls.loadTreeData) calls.loadTreeData();
}

}  // namespace analysis::plot
