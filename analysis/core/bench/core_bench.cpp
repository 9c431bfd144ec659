// Opening and serving a logger data file the size real loggers produce: 64 MB of logger
// memory, 128 channels (16 at 1,000 samples a second, the rest at 100), 40 laps.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <numeric>
#include <unistd.h>

#include "analysis/core/calibration.h"
#include "analysis/core/channel_caches.h"
#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "analysis/core/range_statistics.h"
#include "platform/core/cp1252.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"

namespace {

using namespace analysis::core;

constexpr int kFastChannels = 16;
constexpr int kChannels = 128;
constexpr int kLaps = 40;
constexpr std::int32_t kLapMs = 30700;
constexpr std::int32_t kLoggedMs = kLapMs * kLaps;  // 1,228 s: 64 MB at 53.6 KB a second
constexpr std::int16_t kFastChannel = 1;            // a calibrated 1 kHz analog channel

struct Outing {
    std::filesystem::path dir;
    std::string file;
    std::unique_ptr<AnalysisSession> session;
    OutingOpenServices services;

    Outing() {
        dir = std::filesystem::temp_directory_path() / ("qv-core-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        testdata::DescriptorFileWriter descriptors;
        descriptors.fillTo(1027);
        (void)descriptors.write(dir / "CHANNEL.DSC");
        testdata::LoggerDataWriter w;
        std::vector<std::int32_t> beacons;
        for (int k = 1; k < kLaps; ++k) beacons.push_back(k * kLapMs);
        w.loggedTime(kLoggedMs).beacons(beacons);
        for (int c = 0; c < kChannels; ++c) {
            const bool fast = c < kFastChannels;
            const std::size_t n = static_cast<std::size_t>(kLoggedMs) / (fast ? 1 : 10);
            std::vector<int> v(n);
            for (std::size_t i = 0; i < n; ++i)
                v[i] = c == 0 ? static_cast<int>(i / 40) : static_cast<int>((i * 7 + c) % 4000);
            w.channel(static_cast<std::int16_t>(c), fast ? 0 : 3, 2, testdata::samplesI16(v));
            w.tagId(static_cast<std::size_t>(c < 64 ? c : 0),
                    c == 0 ? "Distance" : "Sensor " + std::to_string(c));
        }
        w.edit([](shared::CarConfig& h) {
            for (auto& cal : h.AnalogCalibrations) {
                cal.CalMethod = 1;
                cal.CoeffB = 0.01f;
                cal.CoeffC = -3.0f;
            }
            for (std::size_t c = 64; c < kChannels; ++c)
                h.LoggingTable[c].ChannelId = static_cast<std::int16_t>(300 + c);
        });
        file = (dir / "BENCH.DAT").string();
        (void)w.write(file);
        session = std::make_unique<AnalysisSession>();
        session->SetupDirectory = dir.string();
        open();
    }
    ~Outing() { std::filesystem::remove_all(dir); }

    bool open() { return OpenOutingFile(*session, file, services).Opened; }
    FolderRecord& folder() { return session->Folders[0]; }
    OutingRecord& outing() { return folder().Outings[0]; }
};

Outing& bench() {
    static Outing outing;
    return outing;
}

void BM_OpenOuting(benchmark::State& state) {
    auto& b = bench();
    for (auto _ : state) benchmark::DoNotOptimize(b.open());
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(b.file)) / 1.0e6;
}
BENCHMARK(BM_OpenOuting)->Unit(benchmark::kMillisecond);

// Reads, decodes and calibrates the whole 1 kHz block, then serves one lap from it.
void BM_DecodeChannelAndServeLap(benchmark::State& state) {
    auto& b = bench();
    b.folder().LapsDisplayed = 1;
    for (auto _ : state) {
        ClearChannelCache(b.folder(), 0, kFastChannel);
        GetChannelData(b.folder(), 0, 5, kFastChannel);
    }
    state.SetItemsProcessed(state.iterations() * kLoggedMs);
}
BENCHMARK(BM_DecodeChannelAndServeLap)->Unit(benchmark::kMillisecond);

void BM_CalibrateSamples(benchmark::State& state) {
    auto& b = bench();
    std::vector<double> raw(1 << 20);
    std::iota(raw.begin(), raw.end(), -1000.0);
    auto plan = PlanCalibration(b.outing(), 0, kFastChannel);
    std::vector<float> out(raw.size());
    for (auto _ : state) {
        (void)CalibrateInto(*plan, raw, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(raw.size()));
}
BENCHMARK(BM_CalibrateSamples);

// One lap of the decoded channel, unfiltered (a slice) or through a 200-tap low-pass.
void BM_ServeLap(benchmark::State& state) {
    auto& b = bench();
    b.folder().LapsDisplayed = 1;
    auto& channel = b.outing().Channels[kFastChannel];
    channel.FilterType = static_cast<std::int16_t>(state.range(0) ? 2 : 0);
    channel.KernelLength = 200;
    channel.LowCutoff = 2000;
    GetChannelData(b.folder(), 0, 5, kFastChannel);
    auto& record = b.outing().Laps[5].Channels[kFastChannel];
    for (auto _ : state) {
        record.SamplesValid = kFalse;
        GetChannelData(b.folder(), 0, 5, kFastChannel);
        benchmark::DoNotOptimize(record.Samples.data());
    }
    const auto taps = state.range(0) ? 201 : 1;
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(record.Samples.size()) * taps);
    state.counters["samples"] = static_cast<double>(record.Samples.size());
    channel.FilterType = 0;
}
BENCHMARK(BM_ServeLap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ServeEntireOuting(benchmark::State& state) {
    auto& b = bench();
    b.folder().LapsDisplayed = kEntireOuting;
    auto& record = b.outing().Laps[0].Channels[kFastChannel];
    record.SamplesValid = kFalse;
    GetChannelData(b.folder(), 0, 0, kFastChannel);
    for (auto _ : state) {
        record.SamplesValid = kFalse;
        GetChannelData(b.folder(), 0, 0, kFastChannel);
        benchmark::DoNotOptimize(record.Samples.data());
    }
    state.counters["samples"] = static_cast<double>(record.Samples.size());
    b.folder().LapsDisplayed = 1;
}
BENCHMARK(BM_ServeEntireOuting)->Unit(benchmark::kMicrosecond);

void BM_RangeStatisticsZoomed(benchmark::State& state) {
    auto& b = bench();
    b.folder().LapsDisplayed = 1;
    GetChannelData(b.folder(), 0, 5, kFastChannel);
    b.folder().TimeZoomRange = {5000, 15000};
    auto& record = b.outing().Laps[5].Channels[kFastChannel];
    for (auto _ : state) {
        record.TimeStatistics.Valid = kFalse;
        CalcTimeRangeStatistics(b.folder(), 0, 5, kFastChannel);
        benchmark::DoNotOptimize(record.TimeStatistics.Average);
    }
    state.SetItemsProcessed(state.iterations() * 10001);
}
BENCHMARK(BM_RangeStatisticsZoomed)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
