// Redrawing an XY plot of many laps and moving its cursor. One outing of 16 laps of 125 s shown,
// the engine speed against the road speed at 1,000 samples a second: 16 traces of 125,000
// pairs, each thinned to some 2,000 points, their samples already fetched, the line fit over
// the current lap. References of the redraw: the plot's own polylines drawn straight with
// QPainter, and every one of the 2,000,000 pairs drawn straight without thinning; a cursor move
// is timed beside its aim.

#include <benchmark/benchmark.h>

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "analysis/plot/tests/plot_fixture.h"
#include "analysis/plot/tiles.h"
#include "analysis/xy3d/xy_plot.h"
#include "platform/core/cp1252.h"
#include "platform/ui/image_surface.h"
#include "shared/palette.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/benchsupport/recorded_polylines.h"

namespace {

using namespace analysis;
using benchsupport::PairedTiming;

constexpr std::int16_t kLaps = 16;
constexpr std::int32_t kLapMs = 125000;
constexpr std::size_t kSamples = 125000;
constexpr int kWidthPx = 1400;
constexpr int kHeightPx = 700;

struct Folder : plot::test::PlotFixture {
    platform::ui::ImageSurface picture{kWidthPx, kHeightPx};
    xy3d::XYPlot plot{context, picture, {}};

    Folder() {
        palette = shared::DefaultPalette();
        std::vector<std::int32_t> beacons;
        for (std::int32_t k = 0; k <= kLaps; ++k) beacons.push_back(k * kLapMs);
        core::OutingRecord& o = outing(0, beacons, 2);
        const char* names[] = {"Speed", "RPM"};
        for (std::size_t c = 0; c < 2; ++c) {
            o.Channels[c].AutoScale = core::kTrue;
            name(o.Channels[c], names[c]);
        }
        for (std::size_t k = 0; k <= kLaps; ++k) {
            auto& lap = o.Laps[k];
            lap.LapColourIndex = static_cast<std::uint16_t>(k % 20);
            for (std::size_t c = 0; c < 2; ++c) {
                lap.Channels[c].Shown = c == 1 ? core::kTrue : core::kFalse;
                std::vector<float> v(kSamples);
                for (std::size_t i = 0; i < kSamples; ++i) {
                    const double t = static_cast<double>(i) / 1000;
                    const double speed = 150 + 100 * std::sin(t / 7 + static_cast<double>(k));
                    v[i] = static_cast<float>(c == 0 ? speed : 40 * speed + 500 * std::sin(t * 3));
                }
                samples(0, static_cast<std::int16_t>(k), static_cast<std::int16_t>(c), std::move(v));
            }
        }
        core::FolderRecord& folder = this->folder();
        folder.TimeZoomRange = {0, kLapMs};
        folder.CurrentChannel = 1;
        folder.Options.AxisXYChannel = "Speed";
        plot::GetTileCount(context);
        globals.ActiveWindowType = plot::kXYPlot;
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

// The cached redraw beside the plot's own polylines (as a recording of the same redraw gives
// them) drawn straight with QPainter, and beside every pair of the 16 laps drawn straight.
void BM_CachedRedraw(benchmark::State& state) {
    state.SetLabel(
        "XY plot redraw of 16 laps of 125,000 fetched pairs: the polylines, axes and titles, and the line fit over "
        "the current lap's pairs; the straight references draw the polylines alone");
    Folder& f = folder();
    f.plot.DrawXYPlots();
    const auto thinned =
        benchsupport::recordPolylines(kWidthPx, kHeightPx, [&](platform::ui::DrawSurface& recorder) {
            xy3d::XYPlot plot(f.context, recorder, {});
            plot.DrawXYPlots();
        });
    const core::OutingRecord& outing = f.session.Folders[0].Outings[0];
    std::vector<benchsupport::RecordedPolyline> all(kLaps);
    for (std::size_t k = 0; k < kLaps; ++k) {
        const auto& x = outing.Laps[k].Channels[0].Samples;
        const auto& y = outing.Laps[k].Channels[1].Samples;
        all[k].pen = QPen(QColor(0, 0, 255));
        for (std::size_t i = 0; i < kSamples; ++i)
            all[k].points.emplace_back(50 + static_cast<int>(x[i] * 4.5f), 600 - static_cast<int>(y[i] / 20));
    }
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
                  f.plot.DrawXYPlots();
                  benchmark::DoNotOptimize(f.picture.image().constBits());
              }},
             {"straight_polylines", [&] { benchsupport::drawPolylinesStraight(reference, thinned); }},
             {"straight_all_points", [&] { benchsupport::drawPolylinesStraight(reference, all); }}});
    }
    timing.report(state);
    benchsupport::reportRedrawAim(state, timing);
    state.counters["polylines"] = static_cast<double>(thinned.size());
    state.counters["points"] = static_cast<double>(benchsupport::pointsOf(thinned));
}
BENCHMARK(BM_CachedRedraw)->Unit(benchmark::kMillisecond)->Iterations(30);

// A cursor move: the cross and the six read-outs redrawn over the kept picture. No plain loop
// does that work, so the time stands beside the aim of a move rather than beside a reference. A
// move's cost hangs on where the cursor is, so each round is one sweep of the same moves and its
// figure the mean move of the sweep; a move computes alone on this thread, so each sweep is timed
// by its CPU time and the least is kept.
void BM_CursorMove(benchmark::State& state) {
    Folder& f = folder();
    f.plot.DrawXYPlots();
    const std::vector<double> sweep = benchsupport::cursorSweep(2000, 15, 300);
    state.SetLabel("XY plot cursor move, the mean of a sweep of " + std::to_string(sweep.size()) + " moves");
    f.plot.MouseMove(0, 0, sweep.back(), 4000);
    PairedTiming timing;
    timing.timeLeastCpu();
    timing.reportPerUnit(sweep.size());
    for (auto _ : state) {
        timing.time("path", [&] {
            for (const double x : sweep) f.plot.MouseMove(0, 0, x, 4000);
        });
    }
    timing.report(state);
    benchsupport::reportCursorMoveAim(state, timing);
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace
