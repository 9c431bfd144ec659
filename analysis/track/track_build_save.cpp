/*
 * Turns a finished build into a .MAP file and, once that is written, makes it the current folder's
 * track file. SaveNewTrack leads: it asks for the name and data, checks the name, settles whether
 * an existing map may be replaced, copies the answers into the session's track, fills the header
 * from that track and writes. The order matters, because the header reads the track's fields,
 * while the held header and the folder's path change only after a successful write.
 */
#include "analysis/track/track_build_save.h"

#include "analysis/track/track_construction.h"

#include <algorithm>

#include "platform/core/cp1252.h"
#include "platform/core/install_paths.h"
#include "shared/folder_paths.h"

namespace analysis::track {
namespace {

// Characters no file name may hold here or on the systems the files travel to.
constexpr std::string_view kReservedCharacters = "\\/:*?\"<>|";

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

// The split table: the outing's split beacons, from the first; a beacon before it ends the
// table with one split (and the outing keeps one split beacon). Without split beacons the
// segment boundaries are the splits.
void putSplits(TrackHeaderRecord& h, const core::TrackState& track, const core::OutingRecord* outing) {
    h.TrackSplits.fill(0);
    // Entries 0 to the count are filled, so a count of 8 writes nine of them. Each is a distance
    // from the first beacon: beacons 500, 1700, 2900 with a count of 2 give 0, 1200, 2400.
    if (outing && outing->SplitRecordCount >= 1 && outing->SplitRecordCount < 9) {
        const auto& b = outing->SplitRecord;
        h.TrackSplitCount = outing->SplitRecordCount;
        for (int i = 0; i <= outing->SplitRecordCount; ++i) {
            const std::int32_t d = b[static_cast<std::size_t>(i)] - b[0];
            h.TrackSplits[static_cast<std::size_t>(i)] = d;
            if (d < 0) {
                h.TrackSplitCount = 1;
                break;
            }
        }
        return;
    }
    // A table of n splits needs n + 1 bounds, so the count stops one short of the table size and
    // the last index written stays within it.
    const int count = std::clamp<int>(track.TrackSegmentCount, 0, kTrackTableEntries - 1);
    h.TrackSplitCount = static_cast<std::int16_t>(count);
    for (int i = 0; i <= count && i < static_cast<int>(track.TrackSegmentBounds.size()); ++i)
        h.TrackSplits[static_cast<std::size_t>(i)] = track.TrackSegmentBounds[static_cast<std::size_t>(i)];
}

}  // namespace

// "North.v2" gives "North", while ".MAP" leaves nothing before the full stop and gives none.
std::optional<std::string> trackFileName(std::string_view typed) {
    std::string name = trimmed(typed.substr(0, typed.find('.')));
    if (name.empty()) return std::nullopt;
    // Read as unsigned, so that accented letters above 0x7F are not taken for negative values and
    // refused as control characters.
    for (unsigned char c : name) {
        if (c < 0x20 || kReservedCharacters.find(static_cast<char>(c)) != std::string_view::npos)
            return std::nullopt;
    }
    return name;
}

TrackHeaderRecord newTrackHeader(const core::TrackState& track, const core::OutingRecord* outing,
                                 std::int16_t createMode, std::string_view version) {
    // Starting from the held bytes keeps whatever is not assigned below, so this must come before
    // the assignments.
    TrackHeaderRecord h = TrackHeaderRecord::fromBytes(track.TrackHeader);
    h.TrackLength = track.TrackLength;
    h.TrackRotation = track.TrackRotation;
    h.CreateMode = createMode;
    h.TrackMinX = track.TrackMinX;
    h.TrackMinY = track.TrackMinY;
    h.TrackMaxX = track.TrackMaxX;
    h.TrackMaxY = track.TrackMaxY;
    h.TrackLengthDisplay = track.TrackLengthDisplay;
    h.TrackLapTimeOption = track.TrackLapTimeOption;
    h.TrackComment = track.TrackComment;
    h.TrackName = track.TrackName;
    platform::storeText(h.TrackMagic, std::string(kTrackMagicText));
    platform::storeText(h.TrackVersion, std::string(version.substr(0, 8)));
    h.TrackStartsInTurn = track.TrackStartsInTurn;
    const int segments = std::clamp<int>(track.TrackSegmentCount, 0, kTrackTableEntries - 1);
    h.TrackSegmentCount = static_cast<std::int16_t>(segments);
    // Cleared first, since the held header may carry bounds of a longer table. The loop includes
    // the index equal to the count, which is the end of the last segment.
    h.TrackSegmentBounds.fill(0);
    for (int i = 0; i <= segments && i < static_cast<int>(track.TrackSegmentBounds.size()); ++i)
        h.TrackSegmentBounds[static_cast<std::size_t>(i)] =
            track.TrackSegmentBounds[static_cast<std::size_t>(i)];
    putSplits(h, track, outing);
    return h;
}

std::vector<core::TrackPoint> thinnedPoints(const core::TrackState& track) {
    std::vector<core::TrackPoint> kept;
    // A negative count is raised to 0 before the cast, which would otherwise make it a huge
    // unsigned number. With 45 points the loop keeps 0, 20 and 40; the final point is kept only
    // when its index is a multiple of 20.
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(track.TrackPointCount, 0)),
                                             track.TrackPoints.size());
    for (std::size_t i = 0; i < count; i += 20) kept.push_back(track.TrackPoints[i]);
    return kept;
}

SaveOutcome SaveNewTrack(core::AnalysisSession& session, const std::string& trackDirectory,
                         std::span<const core::TrackPoint> points, std::int16_t createMode,
                         const SaveTrackSteps& steps, std::string* savedPath) {
    core::TrackState& track = session.Track;
    // Without a current outing the save still works: lengths are shown in the imperial unit and
    // the splits come from the segments.
    core::OutingRecord* outing = nullptr;
    if (session.CurrentOuting >= 0 && session.CurrentOuting < core::kOutingSlots)
        outing = &session.currentFolder().Outings[static_cast<std::size_t>(session.CurrentOuting)];
    const bool metric = outing && (outing->UnitsFlag & 1) != 0;
    const float rememberedLength = track.TrackLengthDisplay;
    const auto rememberedComment = track.TrackComment;
    auto restore = [&] {
        track.TrackLengthDisplay = rememberedLength;
        track.TrackComment = rememberedComment;
    };
    TrackDataValues values;
    // The dialog shows thousands of metres or miles: 5000 becomes 5.0 when metric, 10560 feet
    // becomes 2.0 otherwise.
    values.TrackLength = static_cast<float>(track.TrackLength / (metric ? 1000.0 : 5280.0));
    values.LapSpeedFlag = track.TrackLapTimeOption;
    values.Comment = std::string(platform::trimRight(platform::fetchText(track.TrackComment)));
    // A missing dialog step or a name of blanks only counts as a cancel, without a message. A name
    // such as ".5" passes here and is refused below, with one.
    if (!steps.ShowTrackData || !steps.ShowTrackData(values) || trimmed(values.Name).empty()) {
        restore();
        return SaveOutcome::Cancelled;
    }
    const auto name = trackFileName(values.Name);
    if (!name) {
        restore();
        if (steps.ShowMessage) {
            steps.ShowMessage(
                {kTrackMapTitle, "A track name must not be empty nor hold any of \\ / : * ? \" < > |"});
        }
        return SaveOutcome::Refused;
    }
    const std::string path = platform::resolveExisting(trackDirectory + "/" + *name + ".MAP");
    // A map already there is replaced only as the user answered; a new one only where nothing
    // was made meanwhile.
    const bool replacing = platform::hasEntry(path);
    // Without a step to ask the question the answer is no, so an existing map is not replaced
    // unasked.
    if (replacing && !(steps.ConfirmReplace && steps.ConfirmReplace(path))) {
        restore();
        return SaveOutcome::Cancelled;
    }
    // The answers enter the track only now, past the last question, and before newTrackHeader,
    // which copies them from the track.
    track.TrackLengthDisplay = values.TrackLength;
    track.TrackLapTimeOption = values.LapSpeedFlag;
    platform::storeText(track.TrackComment, values.Comment);
    platform::storeText(track.TrackName, *name);
    const TrackHeaderRecord header = newTrackHeader(track, outing, createMode, session.ProgramVersion);
    // putSplits only reads the outing, so when it cut the table to one split the outing's own
    // count is brought into line here.
    if (outing && outing->SplitRecordCount >= 1 && header.TrackSplitCount == 1 &&
        outing->SplitRecordCount != 1)
        outing->SplitRecordCount = 1;
    // The box asked about the map as it is now: a change made after it is not written over.
    const auto over = platform::FileState::absent(path);
    const auto intent = replacing ? platform::confirmingFileNow(path) : platform::WriteIntent::Own;
    if (auto written = WriteTrackFile(over, header, points, intent); !written) {
        if (steps.ShowMessage)
            steps.ShowMessage({kTrackMapTitle, "Unable to save " + path + ": " + written.message()});
        return SaveOutcome::Refused;
    }
    // The written header becomes the held one, and so the base that newTrackHeader starts from at
    // the next save.
    track.TrackHeader = header.toBytes();
    session.currentFolder().TrackFile = path;
    if (savedPath) *savedPath = path;
    return SaveOutcome::Saved;
}

}  // namespace analysis::track
