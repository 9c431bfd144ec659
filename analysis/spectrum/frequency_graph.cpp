/*
 * Turns the shown traces of a folder into polylines of amplitude against frequency, and holds the
 * mapping between frequency and x that the axes and the cursor share. A full redraw clears the
 * surface, rebuilds the empty numerics rows, settles the frequency range, then takes each trace
 * through data loading, spectrum calculation, plotting and its tile axis. The common axes come
 * last, over the traces. The folder's frequency range drives every horizontal position, while
 * Drawn remembers the time window of the previous redraw for the spectrum calculation.
 */
#include "analysis/spectrum/frequency_graph.h"

#include <cmath>
#include <limits>

#include "analysis/core/channel_data.h"
#include "analysis/plot/autoscale.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/plot/trace_walk.h"
#include "analysis/spectrum/spectrum.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/twips.h"

namespace analysis::spectrum {

namespace {

using plot::kPlotBottomMargin;
using plot::kPlotLeft;
using plot::kPlotTop;

template <std::size_t N>
std::string trimmedText(const std::array<char, N>& field) {
    return std::string(platform::trimRight(platform::toUtf8(std::string_view(field.data(), field.size()))));
}

// A place in twips as a device pixel: rounded, then divided by the screen's twips per pixel.
std::optional<std::int32_t> pixelOf(float twips) {
    const double rounded = platform::roundHalfEven(twips);
    // The negated test also rejects NaN. It has to come before the cast, which is undefined for a
    // value an int32 cannot hold.
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded) / platform::ui::kTwipsPerPixel;
}

}  // namespace

float FindMaxFrequency(const plot::PlotContext& context) {
    // This floor becomes 1 after the scaling below, so the automatic range is never empty, even
    // with no traces.
    float m = 0.001f;
    plot::TraceFilter everyLoaded;
    everyLoaded.SkipHiddenOutings = false;
    plot::forEachShownTrace(context.folder(), everyLoaded, [&m](const plot::ShownTrace& t) {
        const core::ChannelRecord* record = core::channelAt(t.Outing, t.Channel);
        if (record && record->SampleRate > m) m = record->SampleRate;
    });
    // Rates are held in thousands of samples a second: 0.1 gives 100, an axis of 100 half-hertz
    // units that ends at 50 Hz, half the sample rate.
    return static_cast<float>(static_cast<double>(m) * 1000);
}

FrequencyGraph::FrequencyGraph(plot::PlotContext context, platform::ui::DrawSurface& picture,
                               FrequencyGraphCalls calls)
    : m_context(context), m_picture(picture), m_calls(std::move(calls)) {}

// The range must not be empty, because it is the divisor here; CursorMoved checks that before
// calling. Values outside the range give an x outside the plot, which callers can test for.
double FrequencyGraph::xOfFrequency(double halfHertz) const {
    const core::FolderRecord& folder = m_context.folder();
    const double range = static_cast<double>(folder.FreqRangeEnd) - folder.FreqRangeStart;
    return kPlotLeft + (halfHertz - folder.FreqRangeStart) * (plotRight() - kPlotLeft) / range;
}

// The inverse of xOfFrequency: with a range of 0 to 200, the middle of the plot gives 100, which
// is 50 Hz.
double FrequencyGraph::frequencyAt(double x) const {
    const core::FolderRecord& folder = m_context.folder();
    const double range = static_cast<double>(folder.FreqRangeEnd) - folder.FreqRangeStart;
    return folder.FreqRangeStart + range * (x - kPlotLeft) / (plotRight() - kPlotLeft);
}

void FrequencyGraph::LoadDataLabels() {
    m_numerics.TileHeadings.clear();
    m_numerics.TileFirstRow.clear();
    m_numerics.Rows.clear();
    const std::int16_t tiles = m_context.globals.TileCount;
    for (std::int16_t t = 0; t < tiles; ++t) {
        m_numerics.TileHeadings.emplace_back();
        // All tiles share one list of rows, and this is where the tile's own rows begin: with
        // fills of 1 and 0 the tiles start at rows 0 and 2.
        m_numerics.TileFirstRow.push_back(m_numerics.Rows.size());
        const std::int16_t highestRow = static_cast<std::size_t>(t) < m_context.globals.TileFill.size()
                                            ? m_context.globals.TileFill[static_cast<std::size_t>(t)]
                                            : 0;
        // The fill is the highest row index, not a count, so 0 still makes one row.
        for (std::int32_t row = 0; row <= highestRow; ++row) {
            plot::NumericRow value;
            value.BackColor = m_context.globals.GraphBackColor;
            m_numerics.Rows.push_back(value);
        }
    }
}

void FrequencyGraph::DrawFreqGraphs() {
    core::FolderRecord& folder = m_context.folder();
    // The theme's background, as it stands now.
    m_picture.setBackColor(m_context.globals.GraphBackColor);
    m_picture.Cls();
    m_title.clear();
    LoadDataLabels();
    // A range zoomed with the mouse sets the flag and survives redraws; otherwise the range is
    // worked out again each time from the traces now shown.
    if (folder.FreqRangeSet == 0) {
        folder.FreqRangeStart = 0;
        folder.FreqRangeEnd = FindMaxFrequency(m_context);
    }
    plot::forEachShownTrace(folder, plot::kDrawnTraces, [&](const plot::ShownTrace& t) {
        core::GetChannelData(folder, t.Slot, t.Lap, t.Channel);
        CalcFreqData(folder, t.Slot, t.Lap, t.Channel, Drawn);
        DoFrequencyPlot(t.Slot, t.Lap, t.Channel);
        DrawTileAxis(t.Slot, t.Lap, t.Channel, m_picture);
        const core::ChannelRecord* record = core::channelAt(t.Outing, t.Channel);
        // A negative tile number becomes huge in the cast and fails the size test. When traces
        // share a tile, the last one drawn names it.
        const auto heading = static_cast<std::size_t>(t.Record.TileNumber);
        if (record && heading < m_numerics.TileHeadings.size()) {
            m_numerics.TileHeadings[heading] =
                trimmedText(record->ChannelName) + " (" + trimmedText(record->Units) + ")";
        }
    });
    // Set only after the loop, since every trace must be compared with the previous window;
    // updating it earlier would hide the change from the later traces.
    Drawn = folder.TimeZoomRange;
    DrawFreqAxis();
    DrawLeftAxis();
    // The clear has already wiped the cursor line. A position not above 0 tells the mouse and key
    // handlers that there is none to move or zoom from.
    CursorX = -1000;
    CursorY = -1000;
}

void FrequencyGraph::DoFrequencyPlot(std::int16_t outing, std::int16_t lap, std::int16_t channel) {
    const core::FolderRecord& folder = m_context.folder();
    core::ChannelRecord* record = plot::channelOf(m_context, outing, channel);
    core::LapChannelRecord* lapChannel = plot::lapChannelOf(m_context, outing, lap, channel);
    if (!record || !lapChannel) return;
    m_picture.setForeColor(plot::GetTraceColor(m_context, outing, lap, channel));
    const std::int32_t length = lengthOfSpectrum(lapChannel->Spectrum);
    if (length == 0) return;
    const double W = m_picture.Width();
    const double H = m_picture.Height();
    const float range = folder.FreqRangeEnd - folder.FreqRangeStart;
    if (range == 0) return;
    const auto xs = static_cast<float>((W - kPlotLeft - kFreqRightMargin) / range);
    const auto plotHeight =
        static_cast<std::int32_t>(platform::roundHalfEven(H - kPlotBottomMargin - kPlotTop));
    // Every element that holds data (the N/2 below the trailing zero) sets the scale.
    const float ys = plot::AutoScaleFftChannel(m_context, outing, lap, length, channel, plotHeight);
    const std::optional<std::int32_t> tile = plot::GetTileOffset(m_context, outing, lap, channel, plotHeight);
    if (!tile) return;
    // Screen y grows downwards, so the tile's offset is subtracted to lift its base line from the
    // bottom of the plot.
    const auto baseline = static_cast<float>(H - kPlotBottomMargin - *tile);
    m_context.options.FreqPlotView = core::kTrue;
    const double rateHz = static_cast<double>(record->SampleRate) * 1000;
    const float minimum = record->FftScaleInUseMinimum;
    const std::int32_t count = length / 2;
    m_points.resize(static_cast<std::size_t>(count));
    for (std::int32_t k = 0; k < count; ++k) {
        const float v = spectrumPlace(k, length, rateHz);
        const auto x = static_cast<float>(kPlotLeft + static_cast<double>(v - folder.FreqRangeStart) * xs);
        // With a base line of 5000, a minimum of 0 and a scale of 10, an amplitude of 120 lands at
        // 3800. The two limits below flatten values that would leave the plot.
        auto y = static_cast<float>(
            baseline - static_cast<double>(lapChannel->Spectrum[static_cast<std::size_t>(k)] - minimum) * ys);
        if (y > baseline) y = baseline;
        if (y < kPlotTop) y = kPlotTop;
        const auto px = pixelOf(x);
        const auto py = pixelOf(y);
        if (!px || !py) return;  // a place beyond the device's range: the trace is not drawn
        m_points[static_cast<std::size_t>(k)] = {*px, *py};
    }
    m_picture.Polyline(m_points);
}

}  // namespace analysis::spectrum
