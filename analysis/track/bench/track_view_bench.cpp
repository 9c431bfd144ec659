// Redrawing the track map beside drawing the same outline as one straight polyline on a picture
// of the same size, and moving its cursor cross beside the aim of a move.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "analysis/track/track_map_view.h"
#include "analysis/track/tests/track_view_fixture.h"
#include "platform/ui/image_surface.h"
#include "tools/benchsupport/paired_timing.h"

namespace {

using namespace analysis;

// A 10-minute outing's worth of laps round a circuit of about 3 km, one point a metre.
struct MapFixture {
    track::test::TrackViewContext ctx;
    core::TrackState track = track::test::roundedRectangleTrack(600, 120);
    platform::ui::ImageSurface picture{900, 700};
    track::TrackMapView view{picture};
    MapFixture() {
        track::test::addOuting(ctx.session.currentFolder(), 0, track.TrackLength, 6, 100000, 100);
        (void)view.DrawTrack(track, {});
    }
};

// A cursor move: the cross restored and drawn at the next place. No plain loop does that work,
// so the time stands beside the aim of a move rather than beside a reference. A move's cost
// hangs on where the cursor is (the map's point is looked up along the lap), so each round is a
// sweep of the cursor along the whole lap and its figure the mean move of the sweep: the median
// of single moves would fall on whichever moves lie in the middle.
void BM_TrackCursorMove(benchmark::State& state) {
    MapFixture f;
    std::vector<float> sweep;
    for (float t = 100; t < 99000; t += 137) sweep.push_back(t);
    state.SetLabel("track map cursor move, the mean of a sweep of " + std::to_string(sweep.size()) +
                   " moves along the lap");
    benchsupport::PairedTiming timing;
    timing.timeLeastCpu();
    timing.reportPerUnit(sweep.size());
    for (auto _ : state) {
        timing.time("path", [&] {
            for (const float t : sweep) {
                f.ctx.session.currentFolder().CursorTime = t;
                f.view.DoTrackCursor(f.ctx.context(), f.track);
                benchmark::DoNotOptimize(f.view.CursorLastX);
            }
        });
    }
    timing.report(state);
    benchsupport::reportCursorMoveAim(state, timing);
}
BENCHMARK(BM_TrackCursorMove)->Unit(benchmark::kMicrosecond);

// The map's redraw beside its floor in the same rounds: the same points drawn as one polyline
// in one colour.
void BM_TrackMapRedraw(benchmark::State& state) {
    state.SetLabel("track map redraw of a 3 km circuit with 6 laps of an outing");
    MapFixture f;
    std::vector<platform::ui::PixelPoint> points;
    const track::TrackFit fit = f.view.view();
    for (std::int32_t i = 0; i < f.track.TrackPointCount; ++i) {
        const auto p = track::surfacePoint(fit, f.track.TrackPoints[static_cast<std::size_t>(i)]);
        points.push_back({track::devicePixel(p.X), track::devicePixel(p.Y)});
    }
    platform::ui::ImageSurface straight{900, 700};
    benchsupport::PairedTiming timing;
    timing.timeLeastCpu();
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           (void)f.view.DrawTrack(f.track, {});
                           benchmark::DoNotOptimize(f.view.ViewScale);
                       }},
                      {"straight_polyline", [&] {
                           straight.Cls();
                           straight.setDrawWidth(4);
                           straight.Polyline(points);
                           benchmark::DoNotOptimize(straight.Width());
                       }}});
    }
    timing.report(state);
    benchsupport::reportRedrawAim(state, timing);
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_TrackMapRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
