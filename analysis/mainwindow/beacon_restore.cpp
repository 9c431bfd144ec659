#include "analysis/mainwindow/beacon_restore.h"

#include <algorithm>

#include "analysis/core/laps.h"
#include "analysis/mainwindow/outing_header.h"

namespace analysis::mainwindow {
namespace {

constexpr std::int16_t kMaxBeacons = 255;

}  // namespace

std::optional<core::UserMessage> RestoreBeacons(core::AnalysisSession& session) {
    core::FolderRecord& folder = session.currentFolder();
    const std::int16_t slot = session.CurrentOuting;
    core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(slot)];

    core::DataFileOpening file = core::OpenDataFile(outing.DataFilePath);
    if (file.Refusal) return std::move(*file.Refusal);
    if (auto st = core::checkHeaderLength(file.Length); !st)
        return core::headerErrorMessage(file.Name, st.error());
    // Converted in memory when the open left the file in the older layout; read through the
    // opening, so a copy read off the window's thread serves it.
    const auto header = readOutingHeader(file.File, file.Name);
    if (!header) return core::headerErrorMessage(file.Name, header.error());
    if (header->BeaconCount < 0)
        return core::headerErrorMessage(file.Name, {platform::ErrorCode::BadFormat, "Negative beacon count"});
    session.LoadedHeader = *header;

    // The laps are worked out before any is replaced, so an outing whose file no longer makes
    // laps keeps the ones it had.
    core::BeaconTable table{header->LoggedTime, header->WrapTime, std::min(header->BeaconCount, kMaxBeacons),
                            header->BeaconTimes};
    const auto starts = core::LapStartsFromBeacons(table, outing.WrapFlag, session.ProcessBeacon);
    if (!starts) return core::headerErrorMessage(file.Name, starts.error());
    session.LoadedHeader.LoggedTime = table.LoggedTime;
    // Without beacon processing the one lap is numbered 1, as an open numbers it.
    if (!session.ProcessBeacon) outing.LapNumber = 1;
    // The laps are those the file had before any shift in memory: lap numbers stay.
    core::RebuildLaps(folder, slot, *starts, session.Track, {std::nullopt, core::HeldLaps::KeepNumber});
    return std::nullopt;
}

}  // namespace analysis::mainwindow
