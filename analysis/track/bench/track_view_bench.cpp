// Redrawing the track map and moving its cursor cross, beside drawing the same outline as one
// straight polyline on the same picture.

#include <benchmark/benchmark.h>

#include <vector>

#include "analysis/track/track_map_view.h"
#include "analysis/track/tests/track_view_fixture.h"
#include "platform/ui/image_surface.h"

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

void BM_TrackCursorMove(benchmark::State& state) {
    MapFixture f;
    float t = 0;
    for (auto _ : state) {
        t = t >= 99000 ? 100 : t + 137;
        f.ctx.session.currentFolder().CursorTime = t;
        f.view.DoTrackCursor(f.ctx.context(), f.track);
        benchmark::DoNotOptimize(f.view.CursorLastX);
    }
}
BENCHMARK(BM_TrackCursorMove);

void BM_TrackMapRedraw(benchmark::State& state) {
    MapFixture f;
    for (auto _ : state) {
        (void)f.view.DrawTrack(f.track, {});
        benchmark::DoNotOptimize(f.view.ViewScale);
    }
}
BENCHMARK(BM_TrackMapRedraw);

// The floor: the same points drawn as one polyline in one colour.
void BM_StraightPolyline(benchmark::State& state) {
    MapFixture f;
    std::vector<platform::ui::PixelPoint> points;
    const track::TrackFit fit = f.view.view();
    for (std::int32_t i = 0; i < f.track.TrackPointCount; ++i) {
        const auto p = track::surfacePoint(fit, f.track.TrackPoints[static_cast<std::size_t>(i)]);
        points.push_back({track::devicePixel(p.X), track::devicePixel(p.Y)});
    }
    for (auto _ : state) {
        f.picture.Cls();
        f.picture.setDrawWidth(4);
        f.picture.Polyline(points);
        benchmark::DoNotOptimize(f.picture.Width());
    }
}
BENCHMARK(BM_StraightPolyline);

}  // namespace
