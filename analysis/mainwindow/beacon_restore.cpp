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
    const std::int16_t slot = session.CurrentOuting;
    core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];

    std::error_code ec;
    if (!std::filesystem::is_regular_file(outing.DataFilePath, ec)) {
        return core::UserMessage{core::kFileOpenTitle, "Unable to open file " + outing.DataFilePath};
    }
    const auto header = readBeaconHeader(outing.DataFilePath);
    if (!header || header->BeaconCount < 0)
        return core::UserMessage{core::kFileOpenTitle, core::kHeaderErrorText};
    session.LoadedHeader = *header;

    // The laps are worked out before any is replaced, so an outing whose file no longer makes
    // laps keeps the ones it had.
    core::BeaconTable table{header->LoggedTime, header->WrapTime, std::min(header->BeaconCount, kMaxBeacons),
                            header->BeaconTimes};
    const auto starts = core::LapStartsFromBeacons(table, outing.WrapFlag, session.ProcessBeacon);
    if (!starts) return core::UserMessage{core::kFileOpenTitle, core::kHeaderErrorText};
    session.LoadedHeader.LoggedTime = table.LoggedTime;
    // Without beacon processing the one lap is numbered 1, as an open numbers it.
    if (!session.ProcessBeacon) outing.LapNumber = 1;
    // The laps are those the file had before any shift in memory: lap numbers stay.
    core::RebuildLaps(folder, slot, *starts, session.Track, {std::nullopt, core::HeldLaps::KeepNumber});
    return std::nullopt;
}

}  // namespace analysis::mainwindow
