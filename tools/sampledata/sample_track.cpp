#include "tools/sampledata/sample_track.h"

#include <cmath>
#include <numbers>

#include "analysis/track/track_build_save.h"
#include "analysis/track/track_construction.h"
#include "platform/core/cp1252.h"
#include "tools/sampledata/sample_lap.h"
#include "tools/testdata/circuit_lap_writer.h"

namespace sampledata {

namespace fs = std::filesystem;

platform::Status writeSampleTrack(const fs::path& root) {
    const fs::path folder = root / "Track";
    const fs::path file = folder / kSampleTrackFile;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return platform::Status::fail(platform::ErrorCode::Io, folder.string() + ": " + ec.message());
    if (fs::exists(file)) return {};

    // One build row each 100 ms of the lap: the distance the road speed covers, and the lateral
    // G of that speed round the circuit's corners.
    constexpr int kStepMs = 100;
    double lapLength = 0.0;
    for (int ms = 0; ms < kSampleLapMs; ms += kStepMs) lapLength += sampleSpeed(ms) / 3.6 * kStepMs / 1000.0;
    testdata::CircuitShape shape;
    shape.cornerRadius = 40.0;
    shape.shortStraight = 110.0;
    shape.longStraight =
        (lapLength - 2.0 * shape.shortStraight - 2.0 * std::numbers::pi * shape.cornerRadius) / 2.0;
    analysis::track::BuildSamples rows;
    double along = 0.0;
    int k = 0;
    for (int ms = 0; ms <= kSampleLapMs; ms += kStepMs, ++k) {
        const double v = sampleSpeed(ms) / 3.6;
        auto& row = rows.Samples[static_cast<std::size_t>(k)];
        row.Time = ms;
        row.Distance = static_cast<std::int32_t>(std::lround(along));
        row.SensorValue = static_cast<float>(v * v * testdata::circuitPose(shape, along).curvature / 9.8065);
        along += v * kStepMs / 1000.0;
    }
    rows.LastBuildSample = static_cast<std::int16_t>(k - 1);

    analysis::core::TrackState track;
    std::int16_t turnState = 0;
    analysis::track::ConstructionSettings settings;
    settings.LatGStartLimit = 1.2f;
    settings.LatGEndLimit = 0.8f;
    const auto built = analysis::track::CalculateTrack(rows, settings, true, 1, turnState, track);
    if (!built.Built)
        return platform::Status::fail(platform::ErrorCode::Internal, "The sample track did not build");
    analysis::track::SaveSegmentData(track, rows.Samples[static_cast<std::size_t>(k - 1)].Distance);
    track.TrackLengthDisplay = static_cast<float>(track.TrackLength / 1000.0);
    track.TrackLapTimeOption = analysis::core::kTrue;
    platform::storeText(track.TrackName, "Sample Circuit");
    platform::storeText(track.TrackComment, "Built from the sample lap");
    const auto header = analysis::track::newTrackHeader(track, nullptr, settings.CreateMode, "8.1.0");
    const auto count = static_cast<std::size_t>(track.TrackPointCount);
    return analysis::track::WriteTrackFile(
        file.string(), header, std::span<const analysis::core::TrackPoint>(track.TrackPoints.data(), count));
}

}  // namespace sampledata
