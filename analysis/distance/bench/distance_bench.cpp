// Redrawing a distance graph of many traces and moving its cursor. A folder of 16 outings, one
// lap of 90 s shown in each, with 20 channels at 200 samples a second placed by a distance
// channel at the same rate (50 m/s, 4,500 m a lap): 320 traces, each thinned to some 2,000
// steps, their samples already fetched. Reference of the redraw: the graph's own polylines drawn
// straight with QPainter; a cursor move is timed beside its aim.

#include <benchmark/benchmark.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/core/reference_lap.h"
#include "analysis/distance/distance_graph.h"
#include "analysis/plot/tests/plot_fixture.h"
#include "analysis/plot/tiles.h"
#include "platform/core/cp1252.h"
#include "platform/ui/image_surface.h"
#include "shared/palette.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/benchsupport/recorded_polylines.h"

namespace {

using namespace analysis;
using benchsupport::PairedTiming;

constexpr int kChannels = 20;
constexpr std::int16_t kDistance = kChannels;  // the distance channel follows the others
constexpr std::int32_t kLapMs = 90000;
constexpr float kRate = 0.2f;  // samples a millisecond
constexpr std::size_t kSamples = 18001;
constexpr float kMetresPerSample = 0.25f;
constexpr float kLapMetres = kMetresPerSample * (kSamples - 1);
constexpr int kWidthPx = 1400;
constexpr int kHeightPx = 700;

struct Folder : plot::test::PlotFixture {
    platform::ui::ImageSurface picture{kWidthPx, kHeightPx};
    distance::DistanceGraph graph{context, picture, {}};

    Folder() {
        palette = shared::DefaultPalette();
        for (std::int16_t s = 0; s < core::kOutingSlots; ++s) {
            core::OutingRecord& o = outing(s, {0, kLapMs}, kChannels + 1, kRate);
            o.setSpecialChannel(core::ChannelType::Distance, kDistance);
            o.UnitsFlag = 1;
            o.Laps[1].BeaconDistance = kLapMetres;
            for (int c = 0; c <= kChannels; ++c) {
                auto& ch = o.Channels[static_cast<std::size_t>(c)];
                ch.ScaleMaximum = c == kDistance ? kLapMetres : 4000;
                name(ch, c == kDistance ? "Distance" : "Sensor " + std::to_string(c));
                auto& record = o.Laps[0].Channels[static_cast<std::size_t>(c)];
                record.Shown = c != kDistance ? core::kTrue : core::kFalse;
                record.ColourIndex = c % 20;
                o.Laps[1].Channels[static_cast<std::size_t>(c)].Shown = core::kFalse;
                std::vector<float> v(kSamples);
                for (std::size_t i = 0; i < kSamples; ++i) {
                    v[i] = c == kDistance
                               ? kMetresPerSample * static_cast<float>(i)
                               : static_cast<float>((i / 7 + static_cast<std::size_t>(c + s) * 97) % 4000);
                }
                samples(s, 1, static_cast<std::int16_t>(c), v);
                samples(s, 0, static_cast<std::int16_t>(c), std::move(v));
            }
        }
        core::FolderRecord& folder = this->folder();
        core::ChooseReferenceLap(folder);
        folder.TimeZoomRange = {0, kLapMs};
        folder.DistanceZoomRange = {0, kLapMetres};
        plot::GetTileCount(context);
        globals.ActiveWindowType = plot::kDistanceGraph;
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

// The cached redraw beside the graph's own polylines (as a recording of the same redraw gives
// them) drawn straight with QPainter.
void BM_CachedRedraw(benchmark::State& state) {
    state.SetLabel("distance graph redraw of 320 fetched traces (16 outings x 20 channels)");
    Folder& f = folder();
    f.graph.DrawLineGraphs();
    const auto lines =
        benchsupport::recordPolylines(kWidthPx, kHeightPx, [&](platform::ui::DrawSurface& recorder) {
            distance::DistanceGraph graph(f.context, recorder, {});
            graph.DrawLineGraphs();
        });
    QImage reference(kWidthPx, kHeightPx, QImage::Format_RGB32);
    PairedTiming timing;
    timing.timeLeastCpu();
    // Each work is timed right after an untimed run of its own, from the caches as a redraw
    // leaves them for the next: what the caches hold then is not left to the work before it.
    timing.warmEachBeforeItsTurn();
    for (auto _ : state) {
        timing.round(
            {{"path",
              [&] {
                  f.graph.DrawLineGraphs();
                  benchmark::DoNotOptimize(f.picture.image().constBits());
              }},
             {"straight_polylines", [&] { benchsupport::drawPolylinesStraight(reference, lines); }}});
    }
    timing.report(state);
    benchsupport::reportRedrawAim(state, timing);
    state.counters["polylines"] = static_cast<double>(lines.size());
    state.counters["points"] = static_cast<double>(benchsupport::pointsOf(lines));
}
BENCHMARK(BM_CachedRedraw)->Unit(benchmark::kMillisecond)->Iterations(30);

// A cursor move: the cross, the read-outs of the 320 traces (each lap's time at the cursor
// distance, then its values there) and the numerics redrawn over the kept picture. No plain loop
// does that work, so the time stands beside the aim of a move rather than beside a reference. A
// move's cost hangs on where the cursor is, so each round is one sweep of the same moves and its
// figure the mean move of the sweep; a move computes alone on this thread, so each sweep is timed
// by its CPU time and the least is kept.
void BM_CursorMove(benchmark::State& state) {
    Folder& f = folder();
    f.graph.DrawLineGraphs();
    const std::vector<double> sweep = benchsupport::cursorSweep(4000, 15, 300);
    state.SetLabel("distance graph cursor move over 320 traces, the mean of a sweep of " +
                   std::to_string(sweep.size()) + " moves");
    f.graph.MouseMove(0, 0, sweep.back(), 2000);
    PairedTiming timing;
    timing.timeLeastCpu();
    timing.reportPerUnit(sweep.size());
    for (auto _ : state) {
        timing.time("path", [&] {
            for (const double x : sweep) f.graph.MouseMove(0, 0, x, 2000);
        });
    }
    timing.report(state);
    benchsupport::reportCursorMoveAim(state, timing);
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
