// The lap distance corrections against the loaded track, and choosing the current track.

#include "analysis/track/corrections.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "analysis/track/track_file.h"
#include "platform/core/cp1252.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::track {
namespace {

// An outing of three logged channels (the distance channel at index 1 when `distance`), the
// calculated channels after them, and laps whose beacon distances are `beacons` (the last one
// closes the outing); every lap channel's samples are marked valid.
core::OutingRecord outingWith(const std::vector<float>& beacons, bool distance) {
    core::OutingRecord o;
    o.Loaded = core::kTrue;
    o.LoggedChannelCount = 3;
    o.ChannelCount = 6;
    o.Channels.resize(7);
    o.SpecialChannels.fill(-1);
    if (distance) o.setSpecialChannel(core::ChannelType::Distance, 1);
    o.LapCount = static_cast<std::int16_t>(beacons.size() - 1);
    for (float b : beacons) {
        core::LapRecord lap;
        lap.BeaconDistance = b;
        lap.DistanceCorrection = 7.0f;
        lap.Channels.resize(7);
        for (auto& c : lap.Channels) c.SamplesValid = core::kTrue;
        o.Laps.push_back(lap);
    }
    return o;
}

TEST(RefreshTrackCorrections, EachLoadedOutingsLapsFollowTheTrackLength) {
    core::FolderRecord folder;
    folder.TrackCorrectionPercent = 5;
    // Laps of 1,000 (factor 1.03, within 5 %), 900 (1.144, not within), 0 and -10 (not measured).
    folder.Outings[3] = outingWith({0.0f, 1000.0f, 1900.0f, 1900.0f, 1890.0f}, true);
    folder.Outings[7] = outingWith({500.0f, 1530.0f, 2560.0f}, false);
    folder.Outings[9] = outingWith({0.0f, 1000.0f}, true);
    folder.Outings[9].Loaded = core::kFalse;
    core::TrackState track;
    track.Loaded = core::kTrue;
    track.TrackLength = 1030;
    RefreshTrackCorrections(folder, track);

    const auto& o3 = folder.Outings[3];
    EXPECT_FLOAT_EQ(o3.Laps[0].DistanceCorrection, 1.03f);
    EXPECT_EQ(o3.Laps[1].DistanceCorrection, 1.0f);
    EXPECT_EQ(o3.Laps[2].DistanceCorrection, 1.0f);
    EXPECT_EQ(o3.Laps[3].DistanceCorrection, 1.0f);
    EXPECT_EQ(folder.Outings[7].Laps[0].DistanceCorrection, 1.0f);  // exactly the track's length
    EXPECT_EQ(folder.Outings[9].Laps[0].DistanceCorrection, 7.0f);  // not loaded: untouched
    for (std::size_t k = 0; k + 1 < o3.Laps.size(); ++k) {          // the closing record holds no samples
        const auto& lap = o3.Laps[k];
        EXPECT_EQ(lap.Channels[0].SamplesValid, core::kTrue);
        EXPECT_EQ(lap.Channels[1].SamplesValid, core::kFalse);  // the distance channel
        EXPECT_EQ(lap.Channels[4].SamplesValid, core::kFalse);  // the calculated distance
    }
    // Without a distance channel only the calculated distance is dropped.
    EXPECT_EQ(folder.Outings[7].Laps[0].Channels[1].SamplesValid, core::kTrue);
    EXPECT_EQ(folder.Outings[7].Laps[0].Channels[4].SamplesValid, core::kFalse);

    track.Loaded = core::kFalse;
    RefreshTrackCorrections(folder, track);
    EXPECT_EQ(folder.Outings[3].Laps[0].DistanceCorrection, 1.0f);
}

class SetCurrentTrackTest : public ::testing::Test {
protected:
    std::string mapFile(const std::string& name, std::int32_t length, std::int16_t segmentCount = 0) {
        TrackHeaderRecord h;
        platform::storeText(h.TrackMagic, "ZAQ Track Header");
        h.TrackLength = length;
        h.TrackSegmentCount = segmentCount;
        const auto path = (m_dir.path() / name).string();
        // Points from the start line to the lap's end: the whole lap.
        std::vector<core::TrackPoint> points(2);
        points[1].PointDistance = length;
        EXPECT_TRUE(WriteTrackFile(platform::FileState::absent(path), h, points).ok());
        return path;
    }
    void choose(const std::string& path) {
        chosen = path;
        SetCurrentTrack(session, trackDirectory, steps);
    }

    test_support::ScratchDir m_dir;
    core::AnalysisSession session;
    std::string trackDirectory = "/nowhere";
    std::string chosen;
    std::vector<core::UserMessage> shown;
    int redraws = 0;
    CurrentTrackSteps steps{
        [this](const std::string&) -> std::optional<std::string> {
            if (chosen.empty()) return std::nullopt;
            return chosen;
        },
        [this](const core::UserMessage& m) { shown.push_back(m); },
        [] {},
        [] {},
        [this] { ++redraws; },
    };
};

TEST_F(SetCurrentTrackTest, OnlyAFileThatLoadedBecomesTheFoldersTrack) {
    session.currentFolder().TrackCorrectionPercent = 5;
    session.currentFolder().Outings[0] = outingWith({0.0f, 1000.0f, 2000.0f}, true);
    const auto good = mapFile("GOOD.MAP", 1010);
    choose(good);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(session.currentFolder().TrackFile, good);
    EXPECT_EQ(trackDirectory, m_dir.path().string());
    EXPECT_FLOAT_EQ(session.currentFolder().Outings[0].Laps[0].DistanceCorrection, 1.01f);
    EXPECT_EQ(redraws, 1);

    // An unreadable file: its message, and the folder keeps the track that is still loaded.
    choose(mapFile("BAD.MAP", 1500, 200));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].Text.starts_with("Error loading track map\n")) << shown[0].Text;
    EXPECT_EQ(session.currentFolder().TrackFile, good);
    EXPECT_EQ(session.Track.TrackLength, 1010);

    // A name typed that names no file: the track is unloaded and the folder has none.
    const auto gone = (m_dir.path() / "GONE.MAP").string();
    choose(gone);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].Text, "Can't open file: " + gone);
    EXPECT_TRUE(session.currentFolder().TrackFile.empty());
    EXPECT_EQ(session.Track.Loaded, core::kFalse);
    EXPECT_EQ(session.currentFolder().Outings[0].Laps[0].DistanceCorrection, 1.0f);
    EXPECT_EQ(redraws, 3);
}

TEST_F(SetCurrentTrackTest, CancelChangesNothing) {
    session.currentFolder().TrackFile = "kept";
    choose("");
    EXPECT_EQ(session.currentFolder().TrackFile, "kept");
    EXPECT_EQ(trackDirectory, "/nowhere");
    EXPECT_EQ(redraws, 0);
}

}  // namespace
}  // namespace analysis::track
