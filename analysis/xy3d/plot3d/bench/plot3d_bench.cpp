// Redrawing a 3D plot of 100,000 points and turning it a step. One lap of 100 s with its X, Y and
// Z channels at 1,000 samples a second, their samples already fetched, the folder's time window
// over the whole lap: the plot thins the window to some 2,000 points and draws the box, its
// paint, grid, labels and slice and the legend around them. References: the same thinned points
// projected and drawn straight with QPainter as plus signs, and every one of the 100,000 points
// drawn that way.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/plot/tests/plot_fixture.h"
#include "analysis/xy3d/plot3d/colour_scale.h"
#include "analysis/xy3d/plot3d/plot3d.h"
#include "platform/core/cp1252.h"
#include "platform/ui/colour.h"
#include "platform/ui/image_surface.h"
#include "shared/palette.h"
#include "tools/benchsupport/paired_timing.h"

namespace {

using namespace analysis;
using benchsupport::PairedTiming;

constexpr std::size_t kPoints = 100000;
constexpr std::int32_t kLapMs = 100000;
constexpr int kWidthPx = 1200;
constexpr int kHeightPx = 800;

struct Plot : plot::test::PlotFixture {
    platform::ui::ImageSurface picture{kWidthPx, kHeightPx};
    plot3d::Plot3D plot{context, picture, {}};

    Plot() {
        palette = shared::DefaultPalette();
        core::OutingRecord& o = outing(0, {0, kLapMs}, 3);
        o.LoggedChannelCount = 3;
        const char* names[] = {"RPM", "System Speed", "Lateral G"};
        const float tops[] = {12000, 300, 3};
        for (std::size_t c = 0; c < 3; ++c) {
            auto& ch = o.Channels[c];
            ch.ScaleMinimum = c == 2 ? -3 : 0;
            ch.ScaleMaximum = tops[c];
            ch.TimeScaleMinimum = ch.ScaleMinimum;
            ch.TimeScaleMaximum = ch.ScaleMaximum;
            name(ch, names[c]);
            std::vector<float> v(kPoints);
            for (std::size_t i = 0; i < kPoints; ++i) {
                const double phase = static_cast<double>(i) / 2000.0 + static_cast<double>(c);
                v[i] = static_cast<float>((std::sin(phase) + 1) / 2 * (tops[c] - ch.ScaleMinimum) +
                                          ch.ScaleMinimum);
            }
            samples(0, 0, static_cast<std::int16_t>(c), std::move(v));
        }
        core::FolderRecord& folder = this->folder();
        folder.TimeZoomRange = {0, kLapMs};
        folder.Options.AxisX3DChannel = "RPM             ";
        folder.Options.AxisY3DChannel = "System Speed    ";
        folder.Options.AxisZ3DChannel = "Lateral G       ";
        folder.Options.Connected3D = core::kFalse;
        plot.Load();
    }
};

Plot& thePlot() {
    static Plot p;
    return p;
}

// The points drawn straight: each sample projected into the same box and drawn as a plus sign
// in its rainbow colour with QPainter, every `step`-th sample.
void drawStraight(QImage& image, const Plot& p, std::size_t step) {
    const plot3d::BoxGeometry& box = p.plot.box();
    const auto& laps = p.session.Folders[0].Outings[0].Laps[0].Channels;
    const auto& channels = p.session.Folders[0].Outings[0].Channels;
    const float sx =
        static_cast<float>(box.XAxisLength) / (channels[0].TimeScaleMaximum - channels[0].TimeScaleMinimum);
    const float sy =
        static_cast<float>(box.YAxisLength) / (channels[1].TimeScaleMaximum - channels[1].TimeScaleMinimum);
    const float sz =
        static_cast<float>(box.ZAxisLength) / (channels[2].TimeScaleMaximum - channels[2].TimeScaleMinimum);
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    for (std::size_t i = 0; i < kPoints; i += step) {
        const float xs = (laps[0].Samples[i] - channels[0].TimeScaleMinimum) * sx;
        const float ys = (laps[1].Samples[i] - channels[1].TimeScaleMinimum) * sy;
        const float zs = (laps[2].Samples[i] - channels[2].TimeScaleMinimum) * sz;
        const int x =
            static_cast<int>(std::lround(box.Origin.x + xs * box.CosXAxis + ys * box.CosYAxis)) / 15;
        const int y =
            static_cast<int>(std::lround(box.Origin.y + xs * box.SinXAxis - ys * box.SinYAxis - zs)) / 15;
        painter.setPen(
            platform::ui::toQColor(plot3d::GetRainbowColor(zs / static_cast<float>(box.ZAxisLength))));
        painter.drawLine(x - 2, y, x + 2, y);
        painter.drawLine(x, y - 2, x, y + 2);
    }
}

void BM_CachedRedraw(benchmark::State& state) {
    state.SetLabel(
        "3D plot redraw of 100,000 fetched points: the box, its paint, grid, labels, slice and legend around the "
        "thinned points; the straight references draw the points alone");
    Plot& p = thePlot();
    p.plot.Draw3DPlot();
    QImage reference(kWidthPx, kHeightPx, QImage::Format_RGB32);
    PairedTiming timing;
    timing.timeLeastCpu();
    // Each work is timed right after an untimed run of its own, from the caches as a redraw
    // leaves them for the next: what the caches hold then is not left to the work before it.
    timing.warmEachBeforeItsTurn();
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           p.plot.Draw3DPlot();
                           benchmark::DoNotOptimize(p.picture.image().constBits());
                       }},
                      {"straight_thinned", [&] { drawStraight(reference, p, kPoints / 2000); }},
                      {"straight_every_point", [&] { drawStraight(reference, p, 1); }}});
    }
    timing.report(state);
    benchsupport::reportRedrawAim(state, timing);
}
BENCHMARK(BM_CachedRedraw)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SliceStep(benchmark::State& state) {
    state.SetLabel(
        "3D plot turned a step: the whole plot drawn again at the next angle; the straight reference draws the "
        "thinned points alone");
    Plot& p = thePlot();
    p.plot.Draw3DPlot();
    QImage reference(kWidthPx, kHeightPx, QImage::Format_RGB32);
    PairedTiming timing;
    timing.timeLeastCpu();
    bool right = true;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           p.plot.KeyDown(right ? plot::GraphKey::Right : plot::GraphKey::Left);
                           right = !right;
                           benchmark::DoNotOptimize(p.picture.image().constBits());
                       }},
                      {"straight_thinned", [&] { drawStraight(reference, p, kPoints / 2000); }}});
    }
    timing.report(state);
    benchsupport::reportRedrawAim(state, timing);
}
BENCHMARK(BM_SliceStep)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
