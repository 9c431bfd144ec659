#include "analysis/mainwindow/beacon_restore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "analysis/core/laps.h"
#include "shared/car_convert.h"

namespace analysis::mainwindow {
namespace {

constexpr std::int16_t kMaxBeacons = 255;

// The header of a data file, converted when it is still in the older layout (the open may
// have converted the outing in memory without rewriting the file). Only the header's bytes
// are read: the samples behind it can run to tens of megabytes.
std::optional<shared::CarConfig> readBeaconHeader(const std::string& path) {
    std::vector<std::uint8_t> bytes(std::max(shared::CarConfig::kSize, shared::kOldCarImageSize));
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    auto header = shared::CarConfig::fromBytes(bytes);
    if (!header) return std::nullopt;
    const char first = header->FileVersion[0];
    if (first < '0' || first > '9') return std::nullopt;
    if (first >= '8') return *header;
    auto converted = shared::ConvertOldCarFile(bytes);
    if (!converted) return std::nullopt;
    return *converted;
}

}  // namespace

std::optional<core::UserMessage> RestoreBeacons(core::AnalysisSession& session) {
    core::FolderRecord& folder = session.currentFolder();
    core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(session.CurrentOuting)];
    const auto channelCount = static_cast<std::size_t>(std::max<std::int16_t>(outing.ChannelCount, 0));

    // 1: the channels the current lap shows.
    std::vector<std::int16_t> shown(channelCount, core::kFalse);
    if (outing.CurrentLap >= 0 && static_cast<std::size_t>(outing.CurrentLap) < outing.Laps.size()) {
        const auto& lap = outing.Laps[static_cast<std::size_t>(outing.CurrentLap)];
        for (std::size_t c = 0; c < channelCount && c < lap.Channels.size(); ++c)
            shown[c] = lap.Channels[c].Shown;
    }

    // 2: the file's header into the program's header record.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(outing.DataFilePath, ec)) {
        return core::UserMessage{core::kFileOpenTitle, "Unable to open file " + outing.DataFilePath};
    }
    const auto header = readBeaconHeader(outing.DataFilePath);
    if (!header || header->BeaconCount < 0)
        return core::UserMessage{core::kFileOpenTitle, core::kHeaderErrorText};
    session.LoadedHeader = *header;

    // 3-4: fresh lap records (the closing one without lap channels) built on a copy, so an
    // outing whose file no longer makes laps keeps the ones it had.
    core::OutingRecord rebuilt;
    {
        std::vector<core::LapRecord> edited = std::move(outing.Laps);
        rebuilt = outing;
        outing.Laps = std::move(edited);
    }
    const std::int16_t beacons = std::min(header->BeaconCount, kMaxBeacons);
    rebuilt.Laps.assign(static_cast<std::size_t>(beacons) + 2, core::LapRecord{});
    for (int k = 0; k <= beacons; ++k)
        rebuilt.Laps[static_cast<std::size_t>(k)].Channels.assign(channelCount + 1, core::LapChannelRecord{});
    core::BeaconTable table{header->LoggedTime, header->WrapTime, beacons, header->BeaconTimes};
    if (!core::BuildLapList(rebuilt, table, session.ProcessBeacon, folder.MinimumLapTime)) {
        return core::UserMessage{core::kFileOpenTitle, core::kHeaderErrorText};
    }
    session.LoadedHeader.LoggedTime = table.LoggedTime;
    core::FindFastLap(rebuilt, folder.MinimumLapTime);
    core::ReadBeaconDistances(rebuilt, session.Track, folder.TrackCorrectionPercent);
    core::ResetLapColors(rebuilt);

    // 5-7: the fast lap (lap 0 in the Entire Outing view) becomes current, shown, with the
    // channels noted above.
    const std::int16_t current = folder.LapsDisplayed == core::kEntireOuting ? 0 : rebuilt.FastLap;
    rebuilt.CurrentLap = current;
    if (rebuilt.RememberedLap >= rebuilt.LapCount) rebuilt.RememberedLap = rebuilt.FastLap;
    core::LapRecord& lap = rebuilt.Laps[static_cast<std::size_t>(current)];
    for (std::size_t c = 0; c < channelCount && c < lap.Channels.size(); ++c)
        lap.Channels[c].Shown = shown[c];
    lap.Shown = core::kTrue;
    outing = std::move(rebuilt);
    return std::nullopt;
}

}  // namespace analysis::mainwindow
