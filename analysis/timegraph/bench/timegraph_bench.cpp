// Redrawing a time graph of many traces and moving its cursor. A folder of 16 outings of the
// benchmark outing (40 laps of 90 s, 20 calibrated channels at 1,000 samples a second), one lap
// of every outing shown: 320 traces, each thinned to some 2,000 steps. Argument 1: the 16 slots
// hold 16 opens of one file; argument 16: sixteen files, one per slot. References: the samples
// fetched without drawing, the floor of one positioned read and a plain decode of each shown
// window, the path's own polylines drawn straight with QPainter, and the same first redraw with
// its polylines drawn by QPainter. A cursor move is timed beside its aim.

#include <benchmark/benchmark.h>

#include <QImage>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <new>

#include "analysis/core/bench/bench_outing.h"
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
#include "tools/benchsupport/recorded_polylines.h"
#include "tools/testsupport/painter_polylines.h"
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
using namespace analysis::core::bench;
using benchsupport::PairedTiming;

constexpr int kWidthPx = 1400;
constexpr int kHeightPx = 700;

struct Files {
    test_support::ScratchDir scratch;
    std::filesystem::path dir = scratch.path();
    std::vector<std::string> paths = writeBenchOutings(dir, kFiles);
};

Files& files() {
    static Files f;
    return f;
}

std::int16_t shownLap(int slot) { return static_cast<std::int16_t>(slot + 2); }

// The folder of 16 outings with lap s + 2 of slot s shown, and its time graph.
struct Folder {
    std::vector<std::string> paths;
    core::AnalysisSession session;
    plot::PlotGlobals globals;
    shared::Palette palette = shared::DefaultPalette();
    plot::PlotContext context{session, globals, palette};
    platform::ui::ImageSurface picture{kWidthPx, kHeightPx};
    timegraph::TimeGraph graph{context, picture, {}};
    // The same graph on a picture that draws its polylines through QPainter.
    test_support::PainterPolylines painterPicture{kWidthPx, kHeightPx};
    timegraph::TimeGraph painterGraph{context, painterPicture, {}};

    explicit Folder(int distinctFiles) {
        session.SetupDirectory = files().dir.string();
        core::OutingOpenServices services;
        for (int s = 0; s < core::kOutingSlots; ++s) {
            paths.push_back(files().paths[static_cast<std::size_t>(s % distinctFiles)]);
            session.CurrentOuting = static_cast<std::int16_t>(s);
            if (!core::OpenOutingFile(session, paths.back(), services).Opened) std::abort();
        }
        core::FolderRecord& folder = session.Folders[0];
        folder.LapsDisplayed = 1;
        for (int s = 0; s < core::kOutingSlots; ++s) {
            core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(s)];
            for (std::size_t l = 0; l < outing.Laps.size(); ++l) {
                auto& lap = outing.Laps[l];
                const bool shown = static_cast<int>(l) == shownLap(s);
                lap.Shown = shown ? core::kTrue : core::kFalse;
                for (std::size_t c = 0; c < lap.Channels.size(); ++c)
                    lap.Channels[c].Shown = shown && c < kChannels ? core::kTrue : core::kFalse;
            }
            outing.CurrentLap = shownLap(s);
        }
        core::ChooseReferenceLap(folder);
        folder.TimeZoomRange = {0, kLapMs};
        plot::GetTileCount(context);
        globals.ActiveWindowType = plot::kTimeGraph;
    }

    core::FolderRecord& folder() { return session.Folders[0]; }

    ReadDecodeFloor floor() {
        std::vector<std::vector<ShownWindow>> shown;
        for (int s = 0; s < core::kOutingSlots; ++s)
            shown.push_back(shownWindows(folder().Outings[static_cast<std::size_t>(s)],
                                         folder().LapsDisplayed, shownLap(s), kChannels));
        return ReadDecodeFloor(paths, std::move(shown));
    }
};

Folder& folderOfOneFile() {
    static Folder f(1);
    return f;
}

// The polylines the graph draws, with their pens, as a recording of one redraw of the same
// folder at the same size gives them.
std::vector<benchsupport::RecordedPolyline> pathPolylines(Folder& f) {
    return benchsupport::recordPolylines(kWidthPx, kHeightPx, [&](platform::ui::DrawSurface& recorder) {
        timegraph::TimeGraph graph(f.context, recorder, {});
        graph.DrawLineGraphs();
    });
}

void BM_FirstRedraw(benchmark::State& state) {
    state.SetLabel(state.range(0) == 1
                       ? "time graph first redraw: 320 traces, 16 opens of one 144 MB outing, caches cleared"
                       : "time graph first redraw: 320 traces, 16 files of 144 MB, caches cleared");
    std::unique_ptr<Folder> owned;
    if (state.range(0) != 1) owned = std::make_unique<Folder>(static_cast<int>(state.range(0)));
    Folder& f = owned ? *owned : folderOfOneFile();
    core::FolderRecord& folder = f.folder();
    ReadDecodeFloor floor = f.floor();
    const auto forget = [&] { core::ClearAllChannelCaches(folder); };
    PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           forget();
                           f.graph.DrawLineGraphs();
                           benchmark::DoNotOptimize(f.picture.image().constBits());
                       }},
                      {"painter_polylines",
                       [&] {
                           forget();
                           f.painterGraph.DrawLineGraphs();
                           benchmark::DoNotOptimize(f.painterPicture.image().constBits());
                           // Samples it kept would keep the path's fetch out of their memory.
                           f.painterGraph.releaseTraceCache();
                       }},
                      {"fetch_samples_only",
                       [&] {
                           forget();
                           for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
                               for (std::int16_t c = 0; c < kChannels; ++c)
                                   core::GetChannelData(folder, s, shownLap(s), c);
                           }
                       }},
                      {"floor_read_decode", [&] { floor.run(); }}});
    }
    timing.report(state);
    // The first redraw reads, decodes and draws: held to 2.5 times the reading and decoding alone.
    benchsupport::reportGoal(state, "floor_read_decode", 2.5);
    state.counters["shown_MB"] = floor.shownMegabytes();
    const auto lines = pathPolylines(f);
    state.counters["polylines"] = static_cast<double>(lines.size());
    state.counters["points"] = static_cast<double>(benchsupport::pointsOf(lines));
}
BENCHMARK(BM_FirstRedraw)->Arg(1)->Arg(kFiles)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_CachedRedraw(benchmark::State& state) {
    state.SetLabel("time graph redraw of 320 fetched traces");
    Folder& f = folderOfOneFile();
    f.graph.DrawLineGraphs();
    const auto lines = pathPolylines(f);
    QImage reference(kWidthPx, kHeightPx, QImage::Format_RGB32);
    PairedTiming timing;
    timing.timeLeastCpu();
    // Each work is timed right after an untimed run of its own, from the caches as a redraw
    // leaves them for the next: what the caches hold then is not left to the work before it.
    timing.warmEachBeforeItsTurn();
    long allocations = 0;
    long redraws = 0;
    for (auto _ : state) {
        timing.round(
            {{"path",
              [&] {
                  const long before = g_allocations.load();
                  f.graph.DrawLineGraphs();
                  (void)f.picture.image();
                  allocations += g_allocations.load() - before;
                  ++redraws;
              }},
             {"straight_polylines", [&] { benchsupport::drawPolylinesStraight(reference, lines); }}});
    }
    timing.report(state);
    benchsupport::reportRedrawAim(state, timing);
    state.counters["polylines"] = static_cast<double>(lines.size());
    state.counters["points"] = static_cast<double>(benchsupport::pointsOf(lines));
    state.counters["allocations_per_redraw"] =
        redraws ? static_cast<double>(allocations) / static_cast<double>(redraws) : 0;
}
BENCHMARK(BM_CachedRedraw)->Unit(benchmark::kMillisecond)->Iterations(30);

// A cursor move: the cross, the read-outs of the 320 traces and the numerics redrawn over the
// kept picture. No plain loop does that work, so the time stands beside the aim of a move
// (under a millisecond) rather than beside a reference. A move's cost hangs on where the cursor
// is, so each round is one sweep of the same moves and its figure the mean move of the sweep; a
// move computes alone on this thread, so each sweep is timed by its CPU time and the least is
// kept.
void BM_CursorMove(benchmark::State& state) {
    Folder& f = folderOfOneFile();
    f.graph.DrawLineGraphs();
    const std::vector<double> sweep = benchsupport::cursorSweep(4000, 15, 300);
    state.SetLabel("time graph cursor move over 320 traces, the mean of a sweep of " +
                   std::to_string(sweep.size()) + " moves");
    f.graph.MouseMove(0, 0, sweep.back(), 2000);
    long allocations = 0;
    long moves = 0;
    PairedTiming timing;
    timing.timeLeastCpu();
    timing.reportPerUnit(sweep.size());
    for (auto _ : state) {
        timing.time("path", [&] {
            const long before = g_allocations.load();
            for (const double x : sweep) f.graph.MouseMove(0, 0, x, 2000);
            allocations += g_allocations.load() - before;
            moves += static_cast<long>(sweep.size());
        });
    }
    timing.report(state);
    benchsupport::reportCursorMoveAim(state, timing);
    state.counters["allocations_per_move"] =
        moves ? static_cast<double>(allocations) / static_cast<double>(moves) : 0;
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
