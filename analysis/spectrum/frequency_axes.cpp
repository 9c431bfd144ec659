// The frequency window's axes: frequency along the bottom, the axis trace's spectrum scale at
// the left (or one small scale per automatic tile), and the window's caption.

#include <cmath>

#include "analysis/plot/axis_ticks.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/spectrum/frequency_graph.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::spectrum {

namespace {

using platform::ui::DrawStyle;
using platform::ui::kBlack;
using platform::ui::kButtonShadow;
using plot::kPlotBottomMargin;
using plot::kPlotLeft;
using plot::kPlotTop;

// Ties go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
std::int32_t rounded(double value) { return static_cast<std::int32_t>(platform::roundHalfEven(value)); }
// 16-bit rounding, as the tick positions are kept.
std::int16_t rounded16(double value) { return static_cast<std::int16_t>(platform::roundHalfEven(value)); }

template <std::size_t N>
std::string textOf(const std::array<char, N>& field) {
    // The whole array is converted, padding included, so a caller that joins the text to other
    // words trims it first.
    return platform::toUtf8(std::string_view(field.data(), field.size()));
}

}  // namespace

FrequencyTicks frequencyTicks(double start, double end) {
    // Labels every fifth tick; ticks are whole multiples of the step, so a narrow range far
    // from 0 has as few ticks as any other and they stand on the same places.
    FrequencyTicks ticks;
    // If labelStep gives 100, the ticks stand 20 apart and those with k a multiple of 5 fall on
    // the label places 0, 100, 200.
    ticks.Spacing = plot::labelStep(end - start, plot::kFrequencyStepMultiples) / 5;
    ticks.Range = plot::visibleTicks(start, end, ticks.Spacing);
    // Negative frequencies get no ticks. If the whole range lies below 0, First ends up above Last
    // and the drawing loop does not run.
    if (ticks.Range.First < 0) ticks.Range.First = 0;
    return ticks;
}

std::string_view frequencyLabelPattern(double range) {
    // The limits are in half-hertz units, and both edges take two decimals: a range of exactly 100
    // (50 Hz) or exactly 10 (5 Hz) gives "0.00".
    if (range > 100) return "0.0";
    if (range >= 10) return "0.00";
    return "0.000";
}

void FrequencyGraph::DrawFreqAxis() {
    const core::FolderRecord& folder = m_context.folder();
    const double W = m_picture.Width();
    const double H = m_picture.Height();
    const double axisY = H - kPlotBottomMargin;
    const platform::ui::ColorValue fore = m_context.globals.GraphForeColor;
    const double range = static_cast<double>(folder.FreqRangeEnd) - folder.FreqRangeStart;
    // Written as a negation so that a NaN range ends here too, along with an empty or reversed
    // one; the scale below divides by the range.
    if (!(range > 0)) {
        m_picture.Line(kPlotLeft, axisY, W - kFreqRightMargin, axisY, fore);
        m_picture.setCurrentX(W - kFreqRightMargin - 500);
        m_picture.setCurrentY(axisY + 175);
        m_picture.Print("No Frequency");
        return;
    }
    const FrequencyTicks ticks = frequencyTicks(folder.FreqRangeStart, folder.FreqRangeEnd);
    const double spacing = ticks.Spacing;
    // Twips per half-hertz unit. This is the same mapping as xOfFrequency, so the ticks and the
    // cursor line agree.
    const double xs = (W - kPlotLeft - kFreqRightMargin) / range;
    m_picture.setForeColor(fore);
    const std::int32_t labelY = rounded(axisY + 175);
    // A label starting at or beyond this x is left out to keep clear of the "Hz" at the right end;
    // its tick and grid line are still drawn.
    const double labelRoom = W - kFreqRightMargin - m_picture.TextWidth("0.00") - 250;
    const std::string_view pattern = frequencyLabelPattern(range);
    for (std::int64_t k = ticks.Range.First; k <= ticks.Range.Last; ++k) {
        // Multiplying k afresh, rather than adding the spacing each turn, keeps rounding errors
        // from building up along the axis.
        const double f = static_cast<double>(k) * spacing;
        const std::int32_t x = rounded((f - folder.FreqRangeStart) * xs + kPlotLeft);
        m_picture.setCurrentX(x);
        m_picture.setCurrentY(labelY);
        if (k % 5 == 0) {
            if (x < labelRoom) {
                // Halving turns the units into hertz: with a spacing of 20, k = 5 gives f = 100,
                // and over a range of 200 the label reads 50.0.
                m_picture.Print(std::string(platform::trimLeft(platform::Format(f / 2, pattern))));
            }
            m_picture.Line(x, axisY + 150, x, axisY, fore);
            if (m_context.options.VerticalGrid != 0) {
                m_picture.setDrawStyle(DrawStyle::Dot);
                m_picture.Line(x, axisY, x, kPlotTop, kButtonShadow);
                // The style belongs to the surface, so without this the following ticks and the
                // axis line would come out dotted.
                m_picture.setDrawStyle(DrawStyle::Solid);
            }
        } else {
            m_picture.Line(x, axisY + 75, x, axisY, fore);
        }
    }
    m_picture.Line(kPlotLeft, axisY, W - kFreqRightMargin, axisY, fore);
    m_picture.setCurrentX(W - kFreqRightMargin - 250);
    m_picture.setCurrentY(labelY);
    m_picture.Print("Hz");
}

void FrequencyGraph::DrawLeftAxis() {
    // DrawTileAxis tests the exact opposite, so a trace's scale comes from one of the two methods
    // and not from both.
    if (m_context.tiled() && m_context.autoTiles()) return;
    const core::FolderRecord& folder = m_context.folder();
    const std::int16_t slot = m_context.session.CurrentOuting;
    core::OutingRecord* outing = m_context.outing(slot);
    if (!outing) return;
    const std::int16_t lap = outing->CurrentLap;
    const std::int16_t channel = folder.CurrentChannel;
    const core::ChannelRecord* record = plot::channelOf(m_context, slot, channel);
    if (!record) return;
    const platform::ui::ColorValue colour = plot::GetTraceColor(m_context, slot, lap, channel);
    const double W = m_picture.Width();
    const double H = m_picture.Height();
    const double axisY = H - kPlotBottomMargin;
    // DoFrequencyPlot does not clip x, so in a zoomed range the points below its start land in
    // this margin. Clearing it hides them, which is why this axis must be drawn after the traces.
    m_picture.Box(0, 0, kPlotLeft, axisY, m_context.globals.GraphBackColor, true);
    // Fifty steps cover the scale, but the loop stops at step 49, so the maximum gets no label: a
    // scale of 0 to 100 has steps of 2 and labels at 0, 10 and so on up to 90.
    const double vstep =
        (static_cast<double>(record->FftScaleInUseMaximum) - record->FftScaleInUseMinimum) / 50;
    std::int32_t spacing = rounded16((H - kPlotBottomMargin - kPlotTop) / 50);
    const std::optional<std::int32_t> offset =
        plot::GetTileOffset(m_context, slot, lap, channel, rounded(H - kPlotBottomMargin - kPlotTop));
    // Leaving here keeps the earlier caption, since that is set only at the end.
    if (!offset) return;
    if (m_context.tiled()) {
        // Shrinks the step to the tile's share of the height: with a step of 100 twips, a tile
        // from 25 to 75 percent gets 50.
        spacing =
            rounded(static_cast<double>(record->TileTopPercent - record->TileBottomPercent) * spacing / 100);
    }
    m_picture.setForeColor(colour);
    const std::int16_t lx = rounded16(kPlotLeft - m_picture.TextWidth("00.00") - 200);
    std::int16_t y = 0;
    for (int i = 0; i < 50; ++i) {
        y = rounded16(axisY - *offset - static_cast<double>(spacing) * i);
        m_picture.setCurrentX(lx);
        // Raised by one text height, so the label sits on top of its tick instead of being crossed
        // by it.
        m_picture.setCurrentY(y - m_picture.TextHeight("0"));
        if (i % 5 == 0) {
            m_picture.Print(platform::unsignedZero(shared::FormatValue(
                static_cast<float>(record->FftScaleInUseMinimum + static_cast<double>(i) * vstep))));
            m_picture.Line(600, y, kPlotLeft, y, colour);
            if (m_context.options.HorizontalGrid != 0) {
                m_picture.setDrawStyle(DrawStyle::Dot);
                // The grid line of step 0 is skipped because it would lie on the base line of the
                // scale.
                if (i != 0) m_picture.Line(kPlotLeft, y, W - kFreqRightMargin, y, kButtonShadow);
                m_picture.setDrawStyle(DrawStyle::Solid);
            }
        } else {
            m_picture.Line(675, y, kPlotLeft, y, colour);
        }
    }
    // After the loop y still holds the topmost tick, which places the title just above it.
    m_picture.setCurrentX(lx + 75);
    m_picture.setCurrentY(y - 250);
    m_picture.Print("PSD");
    m_picture.Line(kPlotLeft, kPlotTop, kPlotLeft, axisY, colour);
    m_picture.setForeColor(m_context.globals.GraphForeColor);
    m_caption = std::string(platform::trimRight(textOf(record->ChannelName))) + " vs Frequency";
}

void FrequencyGraph::DrawTileAxis(std::int16_t outing, std::int16_t lap, std::int16_t channel,
                                  platform::ui::DrawSurface& picture) {
    if (!(m_context.tiled() && m_context.autoTiles())) return;
    const core::ChannelRecord* record = plot::channelOf(m_context, outing, channel);
    const core::LapChannelRecord* lapChannel = plot::lapChannelOf(m_context, outing, lap, channel);
    const std::int16_t tiles = m_context.globals.TileCount;
    // A tile count of 0 must stop here because the step height below divides by it.
    if (!record || !lapChannel || tiles == 0) return;
    const auto index = static_cast<std::size_t>(lapChannel->ColourIndex);
    // A negative ColourIndex turns into a huge value in the unsigned cast, so this one test
    // rejects both ends.
    if (index >= m_context.palette.size()) return;
    const platform::ui::ColorValue colour = m_context.palette[index];
    const double W = picture.Width();
    const double H = picture.Height();
    const double vstep =
        (static_cast<double>(record->FftScaleInUseMaximum) - record->FftScaleInUseMinimum) / 25;
    // Each tile has 25 steps: a plot 6000 twips high with 3 tiles gives 6000 / 75 = 80 per step,
    // or 2000 per tile. It stays a fraction so that only the final y is rounded.
    const auto spacing = static_cast<float>((H - kPlotBottomMargin - kPlotTop) / (tiles * 25.0));
    const std::optional<std::int32_t> offset = plot::GetTileOffset(
        m_context, outing, lap, channel, static_cast<std::int32_t>(H - kPlotBottomMargin - kPlotTop));
    if (!offset) return;
    picture.setForeColor(colour);
    const std::int16_t lx = rounded16(kPlotLeft - picture.TextWidth("00.00") - 250);
    std::int16_t y = 0;
    for (int i = 0; i < 25; ++i) {
        y = rounded16(H - kPlotBottomMargin - *offset - static_cast<double>(i) * spacing);
        picture.setCurrentX(lx);
        picture.setCurrentY(y - picture.TextHeight("0"));
        if (i % 5 == 0) {
            picture.Print(platform::unsignedZero(shared::FormatValue(
                static_cast<float>(record->FftScaleInUseMinimum + static_cast<double>(i) * vstep))));
            picture.Line(600, y, kPlotLeft, y, colour);
            if (m_context.options.HorizontalGrid != 0) {
                picture.setDrawStyle(DrawStyle::Dot);
                if (i > 0) picture.Line(kPlotLeft, y, W - kFreqRightMargin, y, kButtonShadow);
                picture.setDrawStyle(DrawStyle::Solid);
            }
        } else {
            picture.Line(675, y, kPlotLeft, y, colour);
        }
    }
    picture.setCurrentX(lx + 750);
    picture.setCurrentY(y - 50);
    picture.Print(textOf(record->ChannelName));
    const double bottom = H - kPlotBottomMargin - *offset;
    // The last tick is step 24, so one more step upwards brings the line to the full height of the
    // tile.
    picture.Line(kPlotLeft, y - spacing, kPlotLeft, bottom, colour);
    picture.Line(kPlotLeft, bottom, W - kFreqRightMargin, bottom, kBlack);
    picture.setForeColor(kBlack);
}

}  // namespace analysis::spectrum
