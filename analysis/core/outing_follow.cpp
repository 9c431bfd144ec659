/*
 * Brings a loaded outing's record up to the header its data file holds now, in two steps. A look
 * takes the file's stamp and, unless that equals the known one, reads the header; the follow step
 * then compares that header with the record's HeaderRead and copies over what differs. HeaderRead
 * is the shared state: it is the base of each comparison and is replaced once the record has taken
 * the new values.
 */
#include "analysis/core/outing_follow.h"

#include <tuple>
#include <utility>
#include <vector>

#include "analysis/core/channel_caches.h"
#include "analysis/core/channel_table.h"
#include "analysis/core/data_file_header.h"
#include "analysis/core/outing_open.h"
#include "analysis/core/record_access.h"
#include "platform/core/file_stamp.h"
#include "platform/core/file_util.h"

namespace analysis::core {
namespace {

// What a channel's samples are calibrated with.
auto calibrationOf(const ChannelRecord& r) {
    // A tuple of references, compared in place without copying; it must not outlive the record.
    return std::tie(r.RawPoints, r.EngineeringPoints, r.CoefficientA, r.CoefficientB, r.CoefficientC,
                    r.ZeroOffset, r.CalibrationMethod, r.LastPointIndex);
}

bool sameCalibrations(const std::vector<ChannelRecord>& a, const std::vector<ChannelRecord>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (calibrationOf(a[k]) != calibrationOf(b[k])) return false;
    return true;
}

}  // namespace

OutingFileLook LookAtOutingFile(const std::string& path, const DataFileMark& mark,
                                const std::optional<platform::FileStamp>& known) {
    OutingFileLook look;
    // Taken before the header is read: a save landing in between leaves an older stamp with the
    // newer header, so a later look against that stamp reads again.
    look.Stamp = platform::fileStampOf(path);
    // Two absent stamps would compare equal, so a file without a stamp must not pass as unchanged.
    if (look.Stamp && look.Stamp == known) return look;
    const platform::NoWaitForOthers noWait;
    look.Read = ReadOutingHeader(path, mark);
    return look;
}

std::optional<bool> FollowOutingFile(FolderRecord& folder, std::int16_t slot) {
    const OutingRecord* o = outingAt(folder, slot);
    if (!o || o->Loaded == kFalse || o->DataFilePath.empty()) return false;
    // With no known stamp the header is read even if the file is unchanged.
    return FollowOutingFile(folder, slot, LookAtOutingFile(o->DataFilePath, o->FileMark, std::nullopt));
}

std::optional<bool> FollowOutingFile(FolderRecord& folder, std::int16_t slot, const OutingFileLook& look) {
    OutingRecord* o = outingAt(folder, slot);
    if (!o || o->Loaded == kFalse || o->DataFilePath.empty()) return false;
    const auto& stamp = look.Stamp;
    if (!look.Read || !look.Read->ok() || !stamp) return std::nullopt;
    shared::CarConfig now = look.Read->Header;
    // The laps are built from the beacons as the outing read them: those stay as read, and the
    // file's, where another program saved others, are kept beside them for the beacon window.
    std::optional<BeaconsInFile> beacons;
    if (auto was = shared::CarConfig::fromBytes(o->HeaderRead)) {
        if (now.BeaconCount != was->BeaconCount || now.BeaconTimes != was->BeaconTimes)
            beacons = BeaconsInFile{now.BeaconCount, {now.BeaconTimes.begin(), now.BeaconTimes.end()}};
        // Put back before the bytes are compared, so a save that touched only these fields does
        // not reload the record.
        now.LoggedTime = was->LoggedTime;
        now.WrapTime = was->WrapTime;
        now.BeaconCount = was->BeaconCount;
        now.BeaconTimes = was->BeaconTimes;
    }
    // Compared before the move below. If the outing read 3 beacons and the file now has 4, the
    // first follow returns true and a repeat false; a file back at 3 clears the field and returns
    // true again.
    const bool beaconsChanged = beacons != o->BeaconsFollowed;
    o->BeaconsFollowed = std::move(beacons);
    std::vector<std::uint8_t> bytes = now.toBytes();
    if (bytes == o->HeaderRead) return beaconsChanged;
    // Copied before LoadCalibration, as the old calibrations are needed to tell whether cached
    // samples still hold.
    const std::vector<ChannelRecord> before = o->Channels;
    CopyHeaderFields(*o, now, static_cast<std::uint64_t>(stamp->Size));
    LoadCalibration(*o, now);
    o->TellTales = now.Telltales;
    o->HeaderRead = std::move(bytes);
    if (!sameCalibrations(before, o->Channels)) ClearOutingCache(folder, slot);
    return true;
}

}  // namespace analysis::core
