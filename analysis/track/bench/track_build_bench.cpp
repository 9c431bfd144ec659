// Building a track map from a lap of a 10-minute outing (lateral acceleration at 100 samples a
// second, the distance at 10) beside its floor: reading the lap's two channels alone. Both
// start from cleared caches, so each run reads and decodes the samples from the file.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "tools/benchsupport/bench_main.h"
#include "analysis/core/channel_caches.h"
#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "analysis/track/lap_sampling.h"
#include "analysis/track/track_construction.h"
#include "tools/testdata/circuit_lap_writer.h"
#include "tools/benchsupport/paired_timing.h"

namespace {

using namespace analysis;

// A 10-minute outing round a 1.8 km circuit at 20 m/s, opened once for all benchmarks.
struct Outing {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("track_bench_" + std::to_string(::getpid()));
    core::AnalysisSession session;

    Outing() {
        std::filesystem::create_directories(dir);
        testdata::DescriptorFileWriter descriptors;
        descriptors.fillTo(1027);
        testdata::nameCircuitChannels(descriptors);
        (void)descriptors.write(dir / "CHANNEL.DSC");
        testdata::CircuitOutingPlan plan;
        plan.shape = {500.0, 200.0, 70.0};
        plan.laps = static_cast<int>(600.0 / (plan.shape.lapLength() / plan.speed));
        plan.withGps = false;
        (void)testdata::circuitOuting(plan).write(dir / "TEN.DAT");
        session.SetupDirectory = dir.string();
        core::OutingOpenServices services;
        (void)core::OpenOutingFile(session, (dir / "TEN.DAT").string(), services);
    }
    ~Outing() { std::filesystem::remove_all(dir); }
    core::FolderRecord& folder() { return session.Folders[0]; }
};

Outing& outing() {
    static Outing o;
    return o;
}

// The track built from a lap's lateral acceleration and distance after the caches were cleared,
// beside its floor in the same rounds: the same two channels of the lap read alone.
void BM_BuildTrackFromLateralG(benchmark::State& state) {
    state.SetLabel("track map built from one lap's lateral acceleration and distance, caches cleared");
    Outing& o = outing();
    const core::OutingRecord& record = o.folder().Outings[0];
    const auto lateral = record.specialChannel(core::ChannelType::LateralG);
    const auto distance = record.specialChannel(core::ChannelType::Distance);
    track::BuildSamples rows;
    bool sampled = true;
    benchsupport::PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           core::ClearAllChannelCaches(o.folder());
                           sampled = track::ProcessTrack(o.folder(), 0, 1, 0, false, rows) ==
                                     track::SamplingOutcome::Done;
                           if (!sampled) return;
                           core::TrackState t;
                           std::int16_t turnState = 0;
                           const auto built = track::CalculateTrack(rows, {}, true, 1, turnState, t);
                           benchmark::DoNotOptimize(built);
                           track::SaveSegmentData(
                               t, rows.Samples[static_cast<std::size_t>(rows.LastBuildSample)].Distance);
                           benchmark::DoNotOptimize(t.TrackSegmentCount);
                       }},
                      {"read_samples_alone", [&] {
                           core::ClearAllChannelCaches(o.folder());
                           core::GetChannelData(o.folder(), 0, 1, lateral);
                           core::GetChannelData(o.folder(), 0, 1, distance);
                           benchmark::DoNotOptimize(
                               record.Laps[1].Channels[static_cast<std::size_t>(distance)].Samples.data());
                       }}});
        if (!sampled) return state.SkipWithError("the lap did not sample");
    }
    timing.report(state);
}
BENCHMARK(BM_BuildTrackFromLateralG)->Unit(benchmark::kMillisecond);

}  // namespace

QUORVANE_BENCHMARK_MAIN();
