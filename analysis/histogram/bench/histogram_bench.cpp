// The histogram of a folder: one benchmark outing (40 laps of 90 s, 20 calibrated channels at
// 1,000 samples a second) with 16 laps of all 20 channels shown, two laps a trace, and a time
// window of 125 s: 320 lap channels of 125,001 samples each, fetched beforehand. The path is the
// window's whole redraw (every trace counted, then its bars and axes drawn on the window's
// picture). Beside it: a plain counting loop over the same stepped samples (the bin found by
// division; it gives the path's counts, checked before the timing), the same plain count
// followed by the redraw's own bars filled straight with QPainter (the redraw's work without its
// machinery); and the path's own counting timed alone, a part of the path. All are built with
// the same flags. Each work is run once before its timed turn, so that none finds the caches as
// another work left them.
//
// Where the redraw's time goes: almost all of it is the counting (drawing the bars, axes and
// texts is a few per cent). The counts read at most 2,000 steps of a trace, each step 62 samples
// from the last, so each read lands on a cache line of its own: 640,000 reads from memory. The
// path and the plain loop alike ask for the sample some steps ahead of the one they count, so
// that the reads do not wait on memory one after another; what is left between them is the
// path's rounding of each step (halves to even, inline) and its bin found on the bins' own
// rounded edges.

#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "analysis/core/bench/bench_outing.h"
#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "analysis/histogram/histogram_counts.h"
#include "analysis/histogram/histogram_graph.h"
#include "analysis/plot/trace_walk.h"
#include "platform/ui/image_surface.h"
#include "shared/palette.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/benchsupport/recorded_polylines.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace analysis;
using benchsupport::PairedTiming;

constexpr int kShownLaps = 16;
constexpr std::int32_t kWindowMs = 125000;
constexpr int kWidthPx = 1400;
constexpr int kHeightPx = 700;

struct Folder {
    test_support::ScratchDir scratch;
    std::unique_ptr<core::AnalysisSession> session = std::make_unique<core::AnalysisSession>();
    plot::PlotGlobals globals;
    shared::Palette palette = shared::DefaultPalette();
    plot::PlotContext context{*session, globals, palette};
    platform::ui::ImageSurface picture{kWidthPx, kHeightPx};
    histogram::HistogramCalls calls;
    std::unique_ptr<histogram::HistogramGraph> graph;

    Folder() {
        const auto paths = core::bench::writeBenchOutings(scratch.path(), 1);
        session->SetupDirectory = scratch.path().string();
        core::OutingOpenServices services;
        if (!core::OpenOutingFile(*session, paths.front(), services).Opened) std::abort();
        core::FolderRecord& f = folder();
        f.LapsDisplayed = 2;
        f.TimeZoomRange = {0, kWindowMs};
        core::OutingRecord& o = f.Outings[0];
        for (std::size_t l = 0; l < o.Laps.size(); ++l) {
            const bool shown = l >= 2 && l < 2 + kShownLaps;
            o.Laps[l].Shown = shown ? core::kTrue : core::kFalse;
            auto& channels = o.Laps[l].Channels;
            for (std::size_t c = 0; c < channels.size(); ++c)
                channels[c].Shown = shown && c < core::bench::kChannels ? core::kTrue : core::kFalse;
        }
        calls.getChannelData = [this](std::int16_t s, std::int16_t l, std::int16_t c) {
            core::GetChannelData(folder(), s, l, c);
        };
        graph = std::make_unique<histogram::HistogramGraph>(context, picture, calls);
        graph->DrawHistograms();  // fetches every trace's samples once
    }
    core::FolderRecord& folder() { return session->Folders[0]; }
};

// x rounded to the nearest whole number, halves to the even one (x well inside +-2^51), by the
// rounding of the addition itself.
inline double nearestEven(double x) {
    constexpr double kShift = 6755399441055744.0;  // 1.5 x 2^52
    return (x + kShift) - kShift;
}

// One trace's stepped samples counted into bins found by division. The steps are rounded halves
// to even, as the path rounds them (the window's step, 62.5 samples, lands on a half every
// other step).
void plainSteppedCountOf(const core::FolderRecord& f, const plot::ShownTrace& t,
                         std::vector<std::int32_t>& counts) {
    const core::ChannelRecord& ch = t.Outing.Channels[static_cast<std::size_t>(t.Channel)];
    const auto bins = static_cast<std::size_t>(f.Options.HistoBins);
    counts.assign(bins, 0);
    const histogram::SampleSteps steps = histogram::stepsOf(
        ch.SampleRate, f.TimeZoomRange.Start, f.TimeZoomRange.End, t.Record.Samples.upperBound());
    const float* samples = t.Record.Samples.data();
    const float low = ch.ScaleMinimum;
    const float perBin = static_cast<float>(bins) / (ch.ScaleMaximum - ch.ScaleMinimum);
    // The sample some steps on is asked of memory ahead, as the path asks for it.
    const auto last = static_cast<std::size_t>(std::min(steps.Last, t.Record.Samples.upperBound()));
    double ahead = steps.First + 24 * steps.Step;
    for (double j = steps.First; j <= steps.Last; j += steps.Step, ahead += steps.Step) {
        __builtin_prefetch(samples + std::min(static_cast<std::size_t>(ahead), last));
        const float v = samples[static_cast<std::size_t>(nearestEven(j))];
        const float b = (v - low) * perBin;
        if (b >= 0 && b < static_cast<float>(bins)) ++counts[static_cast<std::size_t>(b)];
    }
}

// The same stepped samples of every trace counted into bins found by division.
std::int64_t plainSteppedCount(core::FolderRecord& f, std::vector<std::int32_t>& counts) {
    std::int64_t total = 0;
    plot::forEachShownTrace(f, plot::kDrawnTraces, [&](const plot::ShownTrace& t) {
        plainSteppedCountOf(f, t, counts);
        total += counts[0];
    });
    return total;
}

// The traces whose plain stepped counts differ from the path's, bin by bin.
std::int64_t tracesCountedOtherwise(Folder& folder, std::vector<std::int32_t>& counts) {
    std::int64_t differ = 0;
    plot::forEachShownTrace(folder.folder(), plot::kDrawnTraces, [&](const plot::ShownTrace& t) {
        (void)histogram::CalcHistogram(folder.context, t.Slot, t.Lap, t.Channel);
        plainSteppedCountOf(folder.folder(), t, counts);
        bool same = t.Record.Bins.size() == counts.size() + 1;
        for (std::size_t b = 0; same && b < counts.size(); ++b) same = t.Record.Bins[b].Count == counts[b];
        if (!same) ++differ;
    });
    return differ;
}

void BM_HistogramOfSixteenLapsOfTwentyChannels(benchmark::State& state) {
    state.SetLabel("histogram redraw: 320 lap channels of 125,001 samples, fetched");
    Folder folder;
    std::int64_t traces = 0;
    plot::forEachShownTrace(folder.folder(), plot::kDrawnTraces, [&](const plot::ShownTrace& t) {
        traces += 1;
        if (t.Record.Samples.size() < kWindowMs + 1) std::abort();  // the window is held whole
    });
    std::vector<std::int32_t> counts;
    // The bars the redraw fills, as a recording of the same redraw gives them.
    const auto bars =
        benchsupport::recordFilledBoxes(kWidthPx, kHeightPx, [&](platform::ui::DrawSurface& recorder) {
            histogram::HistogramGraph graph(folder.context, recorder, folder.calls);
            (void)graph.DrawHistograms();
        });
    QImage reference(kWidthPx, kHeightPx, QImage::Format_RGB32);
    // The plain loop does the path's count: the same samples into the same bins.
    const std::int64_t countedOtherwise = tracesCountedOtherwise(folder, counts);
    if (countedOtherwise != 0) return state.SkipWithError("the plain count differs from the path's");
    PairedTiming timing;
    timing.timeLeastCpu();
    // The windows (160 MB) do not fit in the caches: each work starts from what its own run
    // leaves in them.
    timing.warmEachBeforeItsTurn();
    for (auto _ : state) {
        timing.round({
            {"path", [&] { benchmark::DoNotOptimize(folder.graph->DrawHistograms()); }},
            {"part_counting",
             [&] {
                 plot::forEachShownTrace(folder.folder(), plot::kDrawnTraces, [&](const plot::ShownTrace& t) {
                     (void)histogram::CalcHistogram(folder.context, t.Slot, t.Lap, t.Channel);
                 });
             }},
            {"plain_stepped", [&] { benchmark::DoNotOptimize(plainSteppedCount(folder.folder(), counts)); }},
            {"plain_stepped_and_bars",
             [&] {
                 benchmark::DoNotOptimize(plainSteppedCount(folder.folder(), counts));
                 reference.fill(Qt::white);
                 benchsupport::fillBoxesStraight(reference, bars);
             }},
        });
    }
    timing.report(state);
    // The redraw does the plain loop's count and fills its bars: held to 1.5 times their time.
    benchsupport::reportGoal(state, "plain_stepped_and_bars", 1.5);
    benchsupport::reportRedrawAim(state, timing);
    state.counters["traces"] = static_cast<double>(traces);
    state.counters["bars"] = static_cast<double>(bars.size());
}
BENCHMARK(BM_HistogramOfSixteenLapsOfTwentyChannels)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
