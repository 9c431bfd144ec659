// Redrawing a time graph of many traces and moving its cursor. A folder of 16 outings, each an
// outing of 40 laps of 90 s with 20 channels at 1,000 samples a second, one lap of every outing
// shown: 320 traces, each thinned to some 2,000 steps. The 16 slots are copies of one open of
// the file; reading and decoding the shown windows is timed on the first redraw. References:
// the samples fetched without drawing, the same polylines drawn straight with QPainter, and the
// 320 interpolations of the cursor values in a plain loop.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "analysis/core/channel_caches.h"
#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "analysis/core/outing_sample_store.h"
#include "analysis/core/reference_lap.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/timegraph/time_graph.h"
#include "platform/ui/image_surface.h"
#include "shared/palette.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace analysis;
using benchsupport::PairedTiming;

constexpr int kLaps = 40;
constexpr std::int32_t kLapMs = 90000;
constexpr std::int32_t kLoggedMs = kLapMs * kLaps;
constexpr int kChannels = 20;
constexpr int kWidthPx = 1400;
constexpr int kHeightPx = 700;

struct Folder {
    test_support::ScratchDir scratch;
    std::filesystem::path dir = scratch.path();
    core::AnalysisSession session;
    plot::PlotGlobals globals;
    shared::Palette palette = shared::DefaultPalette();
    plot::PlotContext context{session, globals, palette};
    platform::ui::ImageSurface picture{kWidthPx, kHeightPx};
    timegraph::TimeGraph graph{context, picture, {}};

    Folder() {
        testdata::DescriptorFileWriter descriptors;
        descriptors.fillTo(1027);
        (void)descriptors.write(dir / "CHANNEL.DSC");
        testdata::LoggerDataWriter w;
        std::vector<std::int32_t> beacons;
        for (int k = 1; k < kLaps; ++k) beacons.push_back(k * kLapMs);
        w.loggedTime(kLoggedMs).beacons(beacons);
        std::vector<int> v(static_cast<std::size_t>(kLoggedMs));
        for (int c = 0; c < kChannels; ++c) {
            for (std::size_t i = 0; i < v.size(); ++i)
                v[i] = static_cast<int>((i / 7 + static_cast<std::size_t>(c) * 97) % 4000);
            w.channel(static_cast<std::int16_t>(c), 0, 2, testdata::samplesI16(v));
            w.tagId(static_cast<std::size_t>(c), "Sensor " + std::to_string(c));
        }
        const std::string file = (dir / "BENCH.DAT").string();
        (void)w.write(file);
        session.SetupDirectory = dir.string();
        core::OutingOpenServices services;
        if (!core::OpenOutingFile(session, file, services).Opened) std::abort();
        core::FolderRecord& folder = session.Folders[0];
        core::OutingRecord& first = folder.Outings[0];
        for (auto& lap : first.Laps) {
            lap.Shown = core::kFalse;
            for (auto& c : lap.Channels) c.Shown = core::kFalse;
        }
        for (int s = 1; s < core::kOutingSlots; ++s) folder.Outings[static_cast<std::size_t>(s)] = first;
        for (int s = 0; s < core::kOutingSlots; ++s) {
            auto& lap = folder.Outings[static_cast<std::size_t>(s)].Laps[static_cast<std::size_t>(s + 2)];
            lap.Shown = core::kTrue;
            for (int c = 0; c < kChannels; ++c) lap.Channels[static_cast<std::size_t>(c)].Shown = core::kTrue;
            folder.Outings[static_cast<std::size_t>(s)].CurrentLap = static_cast<std::int16_t>(s + 2);
        }
        core::ChooseReferenceLap(folder);
        folder.TimeZoomRange = {0, kLapMs};
        plot::GetTileCount(context);
        globals.ActiveWindowType = plot::kTimeGraph;
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

// The polylines of the last redraw, drawn straight with QPainter on an image of the same size.
void drawPolylinesStraight(QImage& image, const std::vector<std::vector<QPoint>>& lines) {
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::white);
    for (const auto& line : lines) {
        p.setPen(QColor(0, 0, 255));
        p.drawPolyline(line.data(), static_cast<int>(line.size()));
    }
}

void BM_FirstRedraw(benchmark::State& state) {
    Folder& f = folder();
    core::FolderRecord& folder = f.session.Folders[0];
    const auto forget = [&] { core::ClearAllChannelCaches(folder); };
    // The reference fetches the same samples without drawing: the redraw is bound by it.
    PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           forget();
                           f.graph.DrawLineGraphs();
                           benchmark::DoNotOptimize(f.picture.image().constBits());
                       }},
                      {"fetch_samples_only", [&] {
                           forget();
                           for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
                               const auto lap = static_cast<std::int16_t>(s + 2);
                               for (std::int16_t c = 0; c < kChannels; ++c)
                                   core::GetChannelData(folder, s, lap, c);
                           }
                       }}});
    }
    timing.report(state);
}
BENCHMARK(BM_FirstRedraw)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_CachedRedraw(benchmark::State& state) {
    Folder& f = folder();
    f.graph.DrawLineGraphs();
    // The reference draws polylines of the same sizes as the traces, straight from points.
    std::vector<std::vector<QPoint>> lines(320, std::vector<QPoint>(2001));
    for (std::size_t t = 0; t < lines.size(); ++t) {
        for (std::size_t i = 0; i < lines[t].size(); ++i) {
            lines[t][i] =
                QPoint(50 + static_cast<int>(i * 1300 / 2001), 30 + static_cast<int>((i * 7 + t * 13) % 600));
        }
    }
    QImage reference(kWidthPx, kHeightPx, QImage::Format_RGB32);
    PairedTiming timing;
    long allocations = 0;
    long redraws = 0;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           const long before = g_allocations.load();
                           f.graph.DrawLineGraphs();
                           (void)f.picture.image();
                           allocations += g_allocations.load() - before;
                           ++redraws;
                       }},
                      {"straight_polylines", [&] { drawPolylinesStraight(reference, lines); }}});
    }
    timing.report(state);
    state.counters["allocations_per_redraw"] =
        redraws ? static_cast<double>(allocations) / static_cast<double>(redraws) : 0;
}
BENCHMARK(BM_CachedRedraw)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_CursorMove(benchmark::State& state) {
    Folder& f = folder();
    f.graph.DrawLineGraphs();
    f.graph.MouseMove(0, 0, 4000, 2000);
    core::FolderRecord& folder = f.session.Folders[0];
    std::vector<float> values(320);
    double x = 4000;
    long allocations = 0;
    long moves = 0;
    PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           x = x >= 15000 ? 4000 : x + 15;
                           const long before = g_allocations.load();
                           f.graph.MouseMove(0, 0, x, 2000);
                           allocations += g_allocations.load() - before;
                           ++moves;
                       }},
                      {"plain_interpolation", [&] {
                           std::size_t k = 0;
                           const float t = folder.CursorTime;
                           for (auto& outing : folder.Outings) {
                               const auto& lap = outing.Laps[static_cast<std::size_t>(outing.CurrentLap)];
                               for (const auto& c : lap.Channels) {
                                   const double p = t * 1.0;
                                   const auto i = static_cast<std::size_t>(p);
                                   if (k < values.size() && i + 1 < c.Samples.size())
                                       values[k++] = static_cast<float>(c.Samples[i] +
                                                                        (c.Samples[i + 1] - c.Samples[i]) *
                                                                            (p - static_cast<double>(i)));
                               }
                           }
                           benchmark::DoNotOptimize(values.data());
                       }}});
    }
    timing.report(state);
    state.counters["allocations_per_move"] =
        moves ? static_cast<double>(allocations) / static_cast<double>(moves) : 0;
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
