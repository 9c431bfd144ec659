// Redrawing a distance graph of many traces and moving its cursor. A folder of 16 outings, one
// lap of 90 s shown in each, with 20 channels at 200 samples a second placed by a distance
// channel at the same rate (50 m/s, 4,500 m a lap): 320 traces, each thinned to some 2,000
// steps, their samples already fetched. References: the same number of polylines of the same
// sizes drawn straight with QPainter, and the 320 values at the cursor read in a plain loop.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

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

void BM_CachedRedraw(benchmark::State& state) {
    Folder& f = folder();
    f.graph.DrawLineGraphs();
    // The reference draws polylines of the same sizes as the traces, straight from points.
    std::vector<std::vector<QPoint>> lines(core::kOutingSlots * kChannels, std::vector<QPoint>(2001));
    for (std::size_t t = 0; t < lines.size(); ++t) {
        for (std::size_t i = 0; i < lines[t].size(); ++i) {
            lines[t][i] =
                QPoint(50 + static_cast<int>(i * 1300 / 2001), 30 + static_cast<int>((i * 7 + t * 13) % 600));
        }
    }
    QImage reference(kWidthPx, kHeightPx, QImage::Format_RGB32);
    PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           f.graph.DrawLineGraphs();
                           benchmark::DoNotOptimize(f.picture.image().constBits());
                       }},
                      {"straight_polylines", [&] {
                           QPainter p(&reference);
                           p.fillRect(reference.rect(), Qt::white);
                           p.setPen(QColor(0, 0, 255));
                           for (const auto& line : lines)
                               p.drawPolyline(line.data(), static_cast<int>(line.size()));
                       }}});
    }
    timing.report(state);
}
BENCHMARK(BM_CachedRedraw)->Unit(benchmark::kMillisecond)->Iterations(15);

void BM_CursorMove(benchmark::State& state) {
    Folder& f = folder();
    f.graph.DrawLineGraphs();
    core::FolderRecord& folder = f.session.Folders[0];
    std::vector<float> values(core::kOutingSlots * kChannels);
    double x = 4000;
    PairedTiming timing;
    for (auto _ : state) {
        timing.round({{"path",
                       [&] {
                           x = x >= 15000 ? 4000 : x + 15;
                           f.graph.MouseMove(0, 0, x, 2000);
                       }},
                      {"plain_interpolation", [&] {
                           // Each lap's time at the cursor distance, then its 20 values there.
                           std::size_t k = 0;
                           const float d = folder.CursorDistance;
                           for (const auto& outing : folder.Outings) {
                               const auto& lap = outing.Laps[0];
                               const auto& places = lap.Channels[kDistance].Samples;
                               std::size_t j = 1;
                               while (j < places.size() && places[j] < d) ++j;
                               const double p = static_cast<double>(j) - 1 +
                                                (d - places[j - 1]) / (places[j] - places[j - 1]);
                               const auto i = static_cast<std::size_t>(p);
                               for (int c = 0; c < kChannels; ++c) {
                                   const auto& s = lap.Channels[static_cast<std::size_t>(c)].Samples;
                                   values[k++] =
                                       static_cast<float>(s[i] + (s[i + 1] - s[i]) * (p - std::floor(p)));
                               }
                           }
                           benchmark::DoNotOptimize(values.data());
                       }}});
    }
    timing.report(state);
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
