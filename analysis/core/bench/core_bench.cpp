// Opening and serving a logger data file the size real loggers produce: 64 MB of logger
// memory, 128 channels (16 at 1,000 samples a second, the rest at 100), 40 laps. Each
// benchmark times its path ("path") and plain references in turns in the same run and prints
// the ratios (see tools/benchsupport/paired_timing.h).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/benchsupport/bench_main.h"
#include "analysis/core/bench/bench_outing.h"
#include "analysis/core/bench/reference_convolution.h"
#include "analysis/core/calibration.h"
#include "analysis/core/channel_caches.h"
#include "analysis/core/channel_data.h"
#include "analysis/core/filters.h"
#include "analysis/core/outing_open.h"
#include "analysis/core/range_statistics.h"
#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/paired_save.h"
#include "platform/core/read_queue.h"
#include "platform/core/vector_clones.h"
#include "platform/core/write_journal.h"
#include "shared/car_image_file.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace analysis::core;
using benchsupport::PairedTiming;

constexpr int kFastChannels = 16;
constexpr int kChannels = 128;
constexpr int kLaps = 40;
constexpr std::int32_t kLapMs = 30700;
constexpr std::int32_t kLoggedMs = kLapMs * kLaps;  // 1,228 s: 64 MB at 53.6 KB a second
constexpr std::int16_t kFastChannel = 1;            // a calibrated 1 kHz analog channel
constexpr std::int16_t kLap = 5;
constexpr std::int16_t kKernelLength = 200;
constexpr std::int16_t kCutoff = 2000;

struct Outing {
    test_support::ScratchDir scratch;
    std::filesystem::path dir = scratch.path();
    std::string file;
    std::string distanceFile;
    std::unique_ptr<AnalysisSession> session;
    std::unique_ptr<AnalysisSession> distanceSession;  // opens distanceFile, apart from the rest
    OutingOpenServices services;

    Outing() {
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
        // The same outing with channel 0 named Distance (in the file above the tags of the later
        // channels name it otherwise), so its open reads the distance at each beacon.
        distanceFile = (dir / "DISTANCE.DAT").string();
        std::filesystem::copy_file(file, distanceFile);
        if (auto header = shared::readCarImage(distanceFile)) {
            platform::storeText(header->TagIds[0], "Distance");
            (void)testdata::writeCarImage(distanceFile, *header);
        }
        session = std::make_unique<AnalysisSession>();
        session->SetupDirectory = dir.string();
        distanceSession = std::make_unique<AnalysisSession>();
        distanceSession->SetupDirectory = dir.string();
        // The first opens add the channels the descriptors lack; then the setup folder stands
        // as it does between outings, its descriptors written more than a second ago.
        open();
        (void)OpenOutingFile(*distanceSession, distanceFile, services);
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }

    bool open() { return OpenOutingFile(*session, file, services).Opened; }
    FolderRecord& folder() { return session->Folders[0]; }
    OutingRecord& outing() { return folder().Outings[0]; }
    ChannelRecord& fastChannel() { return outing().Channels[kFastChannel]; }
};

Outing& bench() {
    static Outing outing;
    return outing;
}

// ---- plain references: built with the path's numeric flags, their loops cloned as its are ----

// The system calls an open makes, in its order, with the same arguments, and nothing between
// them: the look for a save left unfinished beside the file (its journal), the file's own status,
// the resolution of its path (a readlink of each component), the look for a paired save's
// pointer, the open, its status and flags, the look at the channel descriptor file, a positioned
// read of the header and one past the samples; with the Distance channel the file's status again
// and the distance reads at the beacons, submitted to the kernel's queue at once; the close. What
// the open does beyond them is its own work; what they cost differs several-fold from one machine
// and kernel to another.
struct OpenSystemCalls {
    std::string file;
    std::string journal = platform::journalPathOf(file);
    std::string pair = platform::pairedJournalPathOf(file);
    std::vector<std::string> components;  // the path's prefixes, as the resolution reads them
    std::string descriptors;
    std::vector<std::uint8_t> header = std::vector<std::uint8_t>(shared::CarConfig::kSize);
    std::vector<std::uint8_t> distances;
    std::vector<platform::ReadPiece> distanceReads;
    platform::ReadQueue queue;

    OpenSystemCalls(std::string path, std::string descriptorFile)
        : file(std::move(path)), descriptors(std::move(descriptorFile)) {
        for (std::size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1))
            components.push_back(file.substr(0, at));
        components.push_back(file);
    }

    /// The reads at the beacons the open makes of the outing's Distance channel: the two samples
    /// around each beacon, each pair one read.
    void readDistancesOf(const OutingRecord& outing) {
        const std::int16_t d = outing.specialChannel(ChannelType::Distance);
        const ChannelRecord& channel = outing.Channels[static_cast<std::size_t>(d)];
        const double rate = channel.SampleRate;
        const int closing = std::min<int>(outing.LapCount, static_cast<int>(outing.Laps.size()) - 1);
        const auto size = static_cast<std::size_t>(channel.BytesPerSample);
        distances.resize(static_cast<std::size_t>(closing + 1) * 2 * size);
        for (int k = 0; k <= closing; ++k) {
            const auto whole = static_cast<std::uint64_t>(
                std::floor(outing.Laps[static_cast<std::size_t>(k)].BeaconTime * rate));
            distanceReads.push_back(
                {static_cast<std::uint64_t>(channel.SampleBlockPosition - 1) + whole * size,
                 std::span(distances).subspan(static_cast<std::size_t>(k) * 2 * size, 2 * size)});
        }
    }

    void run() {
        struct stat info {};
        char target[1024];
        (void)::lstat(journal.c_str(), &info);
        (void)::lstat(file.c_str(), &info);
        for (const std::string& component : components)
            (void)::readlink(component.c_str(), target, sizeof target - 1);
        (void)::lstat(pair.c_str(), &info);
        const platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
        if (!fd) std::abort();
        (void)::fstat(fd.get(), &info);
        (void)::fcntl(fd.get(), F_SETFL, O_RDONLY);
        struct stat descriptorInfo {};
        (void)::stat(descriptors.c_str(), &descriptorInfo);
        (void)::pread(fd.get(), header.data(), header.size(), 0);
        std::uint8_t past[128];
        (void)::pread(fd.get(), past, sizeof past, info.st_size);
        if (distanceReads.empty()) return;
        (void)::fstat(fd.get(), &info);
        if (!queue.read(fd, file, distanceReads)) std::abort();
    }
};

// The convolution as defined: every output summed tap by tap with a bounds test.
QUORVANE_VECTOR_CLONES
std::vector<float> plainConvolution(std::span<const float> h, std::span<const float> x) {
    const long centre = static_cast<long>(std::nearbyint(static_cast<double>(h.size() - 1) / 2.0));
    std::vector<float> y(x.size() - 1);
    for (long i = 0; i < static_cast<long>(y.size()); ++i) {
        float sum = 0.0f;
        for (long j = 0; j < static_cast<long>(h.size()); ++j) {
            const long p = i + j - centre;
            if (p >= 0 && p < static_cast<long>(x.size()))
                sum = sum + h[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(p)];
        }
        y[static_cast<std::size_t>(i)] = sum;
    }
    return y;
}

// float(b x + c) of each raw value.
QUORVANE_VECTOR_CLONES
void plainCalibrate(const std::vector<double>& raw, double b, double c, std::vector<float>& out) {
    for (std::size_t i = 0; i < raw.size(); ++i) out[i] = static_cast<float>(raw[i] * b + c);
}

FilterSettings lapFilter() {
    FilterSettings s;
    s.FilterType = 2;
    s.KernelLength = kKernelLength;
    s.LowCutoff = kCutoff;
    s.SampleRate = 1.0f;
    return s;
}

// The unfiltered samples of the benchmark lap.
std::vector<float> lapSamples() {
    auto& b = bench();
    b.folder().LapsDisplayed = 1;
    b.fastChannel().FilterType = 0;
    ClearChannelCache(b.folder(), 0, kFastChannel);
    GetChannelData(b.folder(), 0, kLap, kFastChannel);
    const auto view = b.outing().Laps[kLap].Channels[kFastChannel].Samples.view();
    return {view.begin(), view.end()};
}

// ---- benchmarks ----

// The open beside the same system calls made alone; argument 1: the outing whose channel 0 is
// its distance, so the open also reads the distance at each beacon. The share of the open its
// system calls take, as measured, is the counter "kernel_share": the reference's time over the
// path's.
void BM_OpenOuting(benchmark::State& state) {
    state.SetLabel(
        state.range(0) != 0
            ? "open of a 66.8 MB outing (128 channels, 40 laps) with its Distance channel, beside the "
              "same system calls made alone (15: the header read and the distance reads at the beacons "
              "among them); kernel_share: their time over the open's"
            : "open of a 66.8 MB outing (128 channels, 40 laps) without a Distance channel, beside the "
              "same system calls made alone (13: the header read among them); kernel_share: their time "
              "over the open's");
    auto& b = bench();
    const bool distance = state.range(0) != 0;
    AnalysisSession& session = distance ? *b.distanceSession : *b.session;
    const std::string& file = distance ? b.distanceFile : b.file;
    if (distance && (!OpenOutingFile(session, file, b.services).Opened ||
                     session.Folders[0].Outings[0].specialChannel(ChannelType::Distance) != 0)) {
        return state.SkipWithError("channel 0 is not the distance");
    }
    OpenSystemCalls systemCalls(file, (b.dir / "CHANNEL.DSC").string());
    if (distance) systemCalls.readDistancesOf(session.Folders[0].Outings[0]);
    PairedTiming timing;
    for (auto _ : state) {
        timing.round(
            {{"path", [&] { benchmark::DoNotOptimize(OpenOutingFile(session, file, b.services).Opened); }},
             {"same_system_calls", [&] {
                  systemCalls.run();
                  benchmark::DoNotOptimize(systemCalls.header.data());
              }}});
    }
    timing.report(state);
    // The open is held to five times its own system calls: its own work (the header's fields,
    // the channel and lap records) is the rest.
    benchsupport::reportGoal(state, "same_system_calls", 5.0);
    benchsupport::markSystemCallBound(state);
    state.counters["kernel_share"] = timing.medianUs("same_system_calls") / timing.medianUs("path");
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1.0e6;
}
BENCHMARK(BM_OpenOuting)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The 200-tap low-pass over one lap of the 1 kHz channel, beside the plain convolution and the
// block loop as it was, in the plain release build and in the fastest build that keeps its bits.
void BM_FilterLap(benchmark::State& state) {
    state.SetLabel("200-tap low-pass over one lap of a 1 kHz channel");
    const auto x = lapSamples();
    const auto settings = lapFilter();
    const auto h = DesignLowPassKernel(kCutoff, 1.0f, kKernelLength, 0);
    const auto expected = plainConvolution(h, x);
    const bool avx2 = __builtin_cpu_supports("avx2");
    std::vector<float> y(x.size() - 1);
    const auto same = [&](const std::vector<float>& v) {
        return v.size() == expected.size() && std::memcmp(v.data(), expected.data(), v.size() * 4) == 0;
    };
    if (!same(*ApplyChannelFilter(settings, x))) return state.SkipWithError("filter differs from plain sums");
    ::bench::convolveBlockedPlainBuild(h, x, y);
    if (!same(y)) return state.SkipWithError("plain build differs");
    if (avx2) {
        ::bench::convolveBlockedAvx2Build(h, x, y);
        if (!same(y)) return state.SkipWithError("AVX2 build differs");
    }
    std::vector<std::pair<std::string, std::function<void()>>> works = {
        {"path",
         [&] {
             // As a lap is served: into fresh room that is not cleared first.
             SampleBuffer filtered(x.size());
             benchmark::DoNotOptimize(ApplyChannelFilterInto(settings, x, filtered.values()));
             benchmark::DoNotOptimize(filtered.values().data());
         }},
        {"plain_convolution", [&] { benchmark::DoNotOptimize(plainConvolution(h, x)); }},
        {"blocked_plain_build", [&] { ::bench::convolveBlockedPlainBuild(h, x, y); }},
    };
    if (avx2) works.push_back({"blocked_avx2_build", [&] { ::bench::convolveBlockedAvx2Build(h, x, y); }});
    PairedTiming timing;
    // The plain convolution computes for milliseconds: timed on the clock, a busy machine's
    // other programs take turns inside it and its figure follows the load. Where CPUs share a
    // core, a busy neighbour slows the thread's CPU time itself, the scalar loops twice as much
    // as the vector path, for seconds at a time: each work's least CPU time over its rounds is
    // its own.
    timing.timeLeastCpu();
    for (auto _ : state) {
        timing.round(works);
        benchmark::DoNotOptimize(y.data());
    }
    timing.report(state);
    state.counters["samples"] = static_cast<double>(x.size());
}
BENCHMARK(BM_FilterLap)->Unit(benchmark::kMicrosecond);

// A million raw values through the channel's linear calibration, beside float(b x + c).
void BM_CalibrateSamples(benchmark::State& state) {
    state.SetLabel("linear calibration of 1,048,576 raw values");
    auto& b = bench();
    std::vector<double> raw(1 << 20);
    std::iota(raw.begin(), raw.end(), -1000.0);
    auto plan = PlanCalibration(b.outing(), 0, kFastChannel);
    if (!plan || plan->kind != CalibrationPlan::Kind::Linear) return state.SkipWithError("not linear");
    std::vector<float> out(raw.size());
    std::vector<float> plain(raw.size());
    const double cb = plan->b, cc = plan->c;
    PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path", [&] { (void)CalibrateInto(*plan, raw, out); }},
                      {"plain_loop", [&] { plainCalibrate(raw, cb, cc, plain); }}});
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(plain.data());
    }
    timing.report(state);
    benchsupport::reportGoal(state, "plain_loop", 1.2);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(raw.size()));
}
BENCHMARK(BM_CalibrateSamples)->Unit(benchmark::kMicrosecond);

// The fast channel's window of a lap as the floor reads it.
std::vector<analysis::core::bench::ShownWindow> windowOf(const OutingRecord& outing,
                                                         std::int16_t lapsDisplayed, std::int16_t lap) {
    return {analysis::core::bench::shownWindows(outing, lapsDisplayed, lap, kFastChannel + 1)[kFastChannel]};
}

// The first serve of a lap (argument 1: filtered) after the channel's cache was cleared: the
// window is read, decoded and calibrated (and filtered). Beside it the floor: the window's
// samples read and decoded by a plain loop (and put through the same filter, into a reused
// array).
void BM_ServeLapAfterCacheClear(benchmark::State& state) {
    state.SetLabel(state.range(0) != 0
                       ? "first serve of one filtered lap of a 1 kHz channel after a cache clear"
                       : "first serve of one lap of a 1 kHz channel after a cache clear");
    auto& b = bench();
    const bool filtered = state.range(0) != 0;
    const auto x = lapSamples();
    auto& channel = b.fastChannel();
    channel.FilterType = static_cast<std::int16_t>(filtered ? 2 : 0);
    channel.KernelLength = kKernelLength;
    channel.LowCutoff = kCutoff;
    const auto settings = FilterSettings::of(channel);
    auto& record = b.outing().Laps[kLap].Channels[kFastChannel];
    analysis::core::bench::ReadDecodeFloor floor({b.file}, {windowOf(b.outing(), 1, kLap)});
    std::vector<float> y(x.size());
    PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           ClearChannelCache(b.folder(), 0, kFastChannel);
                           GetChannelData(b.folder(), 0, kLap, kFastChannel);
                           benchmark::DoNotOptimize(record.Samples.data());
                       }},
                      {"floor_read_decode", [&] {
                           floor.run();
                           if (!filtered) return;
                           benchmark::DoNotOptimize(ApplyChannelFilterInto(settings, x, y));
                           benchmark::DoNotOptimize(y.data());
                       }}});
    }
    timing.report(state);
    // Unfiltered, a serve is a few system calls and a read of 140 KB.
    if (!filtered) benchsupport::markSystemCallBound(state);
    state.counters["samples"] = static_cast<double>(record.Samples.size());
    channel.FilterType = 0;
}
BENCHMARK(BM_ServeLapAfterCacheClear)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The Entire Outing window's first serve after a cache clear, beside the floor: its samples read
// and decoded by a plain loop.
void BM_ServeEntireOutingAfterCacheClear(benchmark::State& state) {
    state.SetLabel("first serve of the Entire Outing of a 1 kHz channel (1.2 M samples) after a cache clear");
    auto& b = bench();
    b.folder().LapsDisplayed = kEntireOuting;
    auto& record = b.outing().Laps[0].Channels[kFastChannel];
    analysis::core::bench::ReadDecodeFloor floor({b.file}, {windowOf(b.outing(), kEntireOuting, 0)});
    PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           ClearChannelCache(b.folder(), 0, kFastChannel);
                           GetChannelData(b.folder(), 0, 0, kFastChannel);
                           benchmark::DoNotOptimize(record.Samples.data());
                       }},
                      {"floor_read_decode", [&] { floor.run(); }}});
    }
    timing.report(state);
    state.counters["samples"] = static_cast<double>(record.Samples.size());
    b.folder().LapsDisplayed = 1;
}
BENCHMARK(BM_ServeEntireOutingAfterCacheClear)->Unit(benchmark::kMillisecond);

// Statistics of a 10-second zoom of one lap, beside a plain pass over the same samples.
void BM_RangeStatisticsZoomed(benchmark::State& state) {
    state.SetLabel("statistics of a 10 s zoom of one lap (10,001 samples)");
    auto& b = bench();
    const auto x = lapSamples();
    GetChannelData(b.folder(), 0, kLap, kFastChannel);
    b.folder().TimeZoomRange = {5000, 15000};
    auto& record = b.outing().Laps[kLap].Channels[kFastChannel];
    PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           record.TimeStatistics.Valid = kFalse;
                           CalcTimeRangeStatistics(b.folder(), 0, kLap, kFastChannel);
                           benchmark::DoNotOptimize(record.TimeStatistics.Average);
                       }},
                      {"plain_loop", [&] {
                           // The same figures: the extremes with where they first occur, the sum
                           // and the sum of squares.
                           double sum = 0.0, squares = 0.0;
                           float lo = x[5000], hi = x[5000];
                           std::size_t loAt = 5000, hiAt = 5000;
                           for (std::size_t i = 5000; i <= 15000; ++i) {
                               if (x[i] > hi) {
                                   hi = x[i];
                                   hiAt = i;
                               }
                               if (x[i] < lo) {
                                   lo = x[i];
                                   loAt = i;
                               }
                               sum += x[i];
                               squares += static_cast<double>(x[i]) * x[i];
                           }
                           benchmark::DoNotOptimize(sum + squares + lo + hi);
                           benchmark::DoNotOptimize(loAt + hiAt);
                       }}});
    }
    timing.report(state);
}
BENCHMARK(BM_RangeStatisticsZoomed)->Unit(benchmark::kMicrosecond);

}  // namespace

QUORVANE_BENCHMARK_MAIN();
