/*
 * Makes the sample map by running the analysis program's own open, build and save steps in one
 * throwaway session, with callbacks in place of its windows. Each step works on what the one
 * before left in that session, so their order matters. The first failure ends the run as a status.
 */
#include "tools/sampledata/sample_track.h"

#include "analysis/core/outing_open.h"
#include "analysis/track/track_build_save.h"
#include "analysis/track/track_build_session.h"
#include "tools/sampledata/sample_install.h"

namespace sampledata {

namespace fs = std::filesystem;

platform::Status writeSampleTrack(const fs::path& root) {
    const fs::path folder = root / "Track";
    const fs::path file = folder / kSampleTrackFile;
    auto fail = [&](const std::string& why) {
        return platform::Status::fail(platform::ErrorCode::Internal, file.string() + ": " + why);
    };
    // With the error code, a failure comes back as a status, not an exception; a folder already
    // there is no error.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return platform::Status::fail(platform::ErrorCode::Io, folder.string() + ": " + ec.message());
    // An existing map counts as success and is never compared with the outing, so a changed outing
    // needs the old map deleted first.
    if (fs::exists(file)) return {};

    analysis::core::AnalysisSession session;
    session.SetupDirectory = (root / "Setup").string();
    analysis::core::OutingOpenServices services;
    const auto opened =
        analysis::core::OpenOutingFile(session, (root / "Data" / kSampleOutingFile).string(), services);
    if (!opened.Opened)
        return fail(opened.Messages.empty() ? "the sample outing did not open" : opened.Messages[0].Text);
    // The builder is handed only the session, so the outing and lap must be chosen before it runs.
    session.CurrentOuting = 0;
    session.currentFolder().Outings[0].CurrentLap = kSampleMapLap;

    analysis::track::TrackBuildSession build(session);
    build.unloadTrack();
    if (const auto refused = build.CreateTrack()) return fail(refused->Text);
    if (!build.built()) return fail("the sample track did not build");
    const auto points = analysis::track::thinnedPoints(session.Track);
    analysis::track::SaveTrackSteps steps;
    steps.ShowTrackData = [](analysis::track::TrackDataValues& values) {
        values.Name = fs::path(kSampleTrackFile).stem().string();
        // The circuit's length as the car's outing data gives it, not the few feet less the
        // lap's distance channel measured.
        values.TrackLength = static_cast<float>(sampleTrackLength() / 1000.0);
        values.LapSpeedFlag = analysis::core::kTrue;
        values.Comment = "Built from the sample outing";
        return true;
    };
    std::string why;
    // Keeps only the latest message, for the failure text below.
    steps.ShowMessage = [&](const analysis::core::UserMessage& m) { why = m.Text; };
    const auto saved =
        analysis::track::SaveNewTrack(session, folder.string(), points, build.Settings.CreateMode, steps);
    if (saved != analysis::track::SaveOutcome::Saved) return fail(why.empty() ? "not saved" : why);
    return {};
}

}  // namespace sampledata
