// The frequency printout's driver and its traces. Each element of a spectrum stands at the
// frequency of its own bin, as the window draws it, and the scale takes every element.

#include "analysis/print/charts/frequency_printout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "analysis/plot/autoscale.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/plot/trace_walk.h"
#include "analysis/print/graphs/page_header.h"
#include "analysis/print/graphs/print_frame.h"
#include "analysis/print/graphs/track_inset.h"
#include "analysis/spectrum/spectrum.h"
#include "platform/core/number_rules.h"

namespace analysis::print::charts {

namespace {

// A page position the printer takes: finite and within 32 bits.
std::optional<double> pagePosition(double twips) {
    if (!(std::fabs(twips) < static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return std::nullopt;
    return twips;
}

}  // namespace

void PrintFrequencyGraph(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    page.setDrawWidth(graphs::kPrintLineWidth);
    plot::forEachShownTrace(context.folder(), plot::kDrawnTraces, [&](const plot::ShownTrace& t) {
        PrintFrequencyTrace(context, page, t.Slot, t.Lap, t.Channel);
    });
    // The PSD axis shows the scale the traces' autoscale left in the axis channel's record.
    PrintHzAxis(context, page);
    if (!PrintPsdAxis(context, page)) return;
    if (!graphs::PrintPageHeader(context, page)) return;
    graphs::PrintTrackInset(context, page);
}

void PrintFrequencyTrace(const plot::PlotContext& context, platform::ui::DrawSurface& page,
                         std::int16_t outing, std::int16_t lap, std::int16_t channel) {
    const platform::ui::ColorValue colour = plot::GetTraceColor(context, outing, lap, channel);
    const core::ChannelRecord* record = plot::channelOf(context, outing, channel);
    const core::LapChannelRecord* trace = plot::lapChannelOf(context, outing, lap, channel);
    if (!record || !trace) return;
    const std::int32_t length = spectrum::lengthOfSpectrum(trace->Spectrum);
    if (length == 0) return;
    const core::FolderRecord& folder = context.folder();
    const graphs::PrintFrame frame = graphs::printFrameOf(context.options, page);
    const double across =
        frame.plotWidth() / (static_cast<double>(folder.FreqRangeEnd) - folder.FreqRangeStart);
    const auto height = static_cast<std::int32_t>(platform::roundHalfEven(frame.plotHeight()));
    const float up = plot::AutoScaleFftChannel(context, outing, lap, length, channel, height);
    const float minimum = record->FftScaleInUseMinimum;
    const double rateHz = static_cast<double>(record->SampleRate) * 1000;
    // The last element is the zero kept after the data.
    const std::int32_t count = length / 2;
    graphs::PrintedTrace printed(page, colour);
    for (std::int32_t k = 0; k < count; ++k) {
        const float f = spectrum::spectrumPlace(k, length, rateHz);
        const std::optional<double> x = pagePosition(
            static_cast<float>((static_cast<double>(f) - folder.FreqRangeStart) * across + frame.Left));
        const std::optional<double> y = pagePosition(platform::roundHalfEven(
            frame.plotBottom() -
            static_cast<double>(trace->Spectrum[static_cast<std::size_t>(k)] - minimum) * up));
        if (!x || !y) return;
        printed.to(*x, std::max(std::min(*y, frame.plotBottom()), static_cast<double>(frame.Top)));
    }
}

}  // namespace analysis::print::charts
