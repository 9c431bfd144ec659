/*
 * Keeps the builder's choices and samples between user actions and runs a build from them.
 * CreateTrack checks the outing's channels, samples the chosen lap into the row buffer, constructs
 * the points in the session's track and derives the segment table. Marking a stretch changes only
 * the points' turn flags and derives the table again, using the distance of the last sampled row,
 * so the rows must stay those of the last build.
 */
#include "analysis/track/track_build_session.h"

#include <algorithm>

namespace analysis::track {

TrackBuildSession::TrackBuildSession(core::AnalysisSession& session) : m_session(session) {
    if (const core::OutingRecord* o = outing()) TrackLap = o->CurrentLap;
}

// Looked up afresh on each call, so it follows a change of the session's current folder or outing.
// Null when the index is outside the outing slots.
core::OutingRecord* TrackBuildSession::outing() const {
    if (m_session.CurrentOuting < 0 || m_session.CurrentOuting >= core::kOutingSlots) return nullptr;
    return &m_session.currentFolder().Outings[static_cast<std::size_t>(m_session.CurrentOuting)];
}

void TrackBuildSession::unloadTrack() {
    m_session.Track.Loaded = core::kFalse;
    m_session.Track.TrackSplitCount = 0;
    m_session.Track.TrackSplits.assign(1, 0);
}

int TrackBuildSession::lapNumber() const {
    const core::OutingRecord* o = outing();
    return (o ? o->LapNumber : 0) + TrackLap;
}

bool TrackBuildSession::nextLap() {
    const core::OutingRecord* o = outing();
    // With a lap count of 5 the last lap reached is 3.
    if (!o || TrackLap >= o->LapCount - 2) return false;
    ++TrackLap;
    return true;
}

bool TrackBuildSession::previousLap() {
    if (TrackLap < 2) return false;
    --TrackLap;
    return true;
}

std::optional<core::UserMessage> TrackBuildSession::CreateTrack() {
    core::OutingRecord* o = outing();
    if (!o || o->Loaded == core::kFalse) return std::nullopt;
    auto refuse = [](const char* text) { return core::UserMessage{kTrackMapTitle, text}; };
    const std::int16_t mode = Settings.CreateMode;
    // An index of -1 means the channel is not logged. The mode decides which signal is needed;
    // distance is needed in all of them.
    if (mode == 0 && o->specialChannel(core::ChannelType::LateralG) == -1)
        return refuse("Lateral G channel not logged");
    if (mode == 1 && o->specialChannel(core::ChannelType::Gyro) == -1)
        return refuse("Gyro channel not logged");
    if (mode == 2 && (o->specialChannel(core::ChannelType::GpsLat) == -1 ||
                      o->specialChannel(core::ChannelType::GpsLong) == -1))
        return refuse("GPS channel(s) not logged");
    if (o->specialChannel(core::ChannelType::Distance) == -1) return refuse("Distance channel not logged");
    if (o->LapCount < 2) return refuse("No Beacons detected");
    if (mode < 0 || mode > 2) return std::nullopt;
    core::FolderRecord& folder = m_session.currentFolder();
    const auto sampled = mode == 2 ? ProcessGPSTrack(folder, m_session.CurrentOuting, TrackLap,
                                                     Settings.InvertCalibration, m_rows)
                                   : ProcessTrack(folder, m_session.CurrentOuting, TrackLap, mode,
                                                  Settings.InvertCalibration, m_rows);
    // Only too many samples has a message of its own here; other sampling failures end the build
    // silently.
    if (sampled == SamplingOutcome::TooManySamples)
        return core::UserMessage{kProcessTrackTitle, kTooManySamplesText};
    if (sampled != SamplingOutcome::Done) return std::nullopt;
    const auto outcome = mode == 2
                             ? CalculateGPSTrack(m_rows, Settings, lapNumber(), TurnState, m_session.Track)
                             : CalculateTrack(m_rows, Settings, (o->UnitsFlag & 1) != 0, lapNumber(),
                                              TurnState, m_session.Track);
    // The segment table is read off the new points' flags and distances, so it can only follow a
    // successful build.
    if (outcome.Built) {
        m_built = true;
        refreshSegments();
    } else if (outcome.Message) {
        // A build refused with a message leaves no points in use, so those of an earlier lap are
        // not taken for this one's.
        m_session.Track.TrackPointCount = 0;
    }
    return outcome.Message;
}

void TrackBuildSession::refreshSegments() {
    if (m_rows.LastBuildSample < 0) return;
    SaveSegmentData(m_session.Track,
                    m_rows.Samples[static_cast<std::size_t>(m_rows.LastBuildSample)].Distance);
}

void TrackBuildSession::markStretch(std::int32_t first, std::int32_t last, bool turn) {
    auto& points = m_session.Track.TrackPoints;
    const std::int32_t count =
        std::min<std::int32_t>(m_session.Track.TrackPointCount, static_cast<std::int32_t>(points.size()));
    // The ends are put in order and cut to the points in use: 50 and 40 mark 40 to 50, both
    // included. With no points the upper end is -1 and nothing is marked.
    const std::int32_t from = std::max(0, std::min(first, last));
    const std::int32_t to = std::min(count - 1, std::max(first, last));
    for (std::int32_t k = from; k <= to; ++k) points[static_cast<std::size_t>(k)].InTurn = turn ? 65535 : 0;
    refreshSegments();
}

}  // namespace analysis::track
