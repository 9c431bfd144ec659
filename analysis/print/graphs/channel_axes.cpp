/*
 * Draws up to three extra value axes by asking the plot search for one channel after another and
 * laying 50 ticks over the plotting height for each. The place of an axis follows the order of
 * finding, so the first channel found gets the right margin. Colour, scale and units come from the
 * trace found and its channel record.
 */
#include "analysis/print/graphs/channel_axes.h"

#include <string>

#include "analysis/plot/channel_axes.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/plot/value_text.h"
#include "platform/core/cp1252.h"

namespace analysis::print::graphs {

namespace {

// Where axis k stands: its ticks run from `TickFrom` by `TickSign` (+1 right, -1 left).
struct AxisPlace {
    double TickFrom = 0;
    double TickSign = 1;
    double LabelX = 0;
    double UnitsX = 0;
};

}  // namespace

void PrintChannelAxes(const plot::PlotContext& context, DrawSurface& page, ScaleKind kind) {
    const PrintFrame frame = printFrameOf(context.options, page);
    const double W = frame.plotRight();
    // The third axis starts its labels one width of "00.00" plus 200 twips left of the edge, so
    // that a text of that width ends 50 twips before the 150-twip major ticks.
    const double insideRightLabel = W - page.TextWidth("00.00") - 200;
    const AxisPlace places[] = {
        {W, 1, W + 100, W + 175},
        {frame.Left, 1, frame.Left + 125, frame.Left + 125},
        {W, -1, insideRightLabel, insideRightLabel},
    };
    const std::int32_t pitch = roundTwips(frame.plotHeight() / kAxisDivisions);
    plot::ChannelAxisMarks marks = plot::kNoChannelAxes;
    for (int k = 1; k <= 3; ++k) {
        const std::optional<plot::ChannelAxisTrace> trace = plot::pickChannelAxis(context, marks, k);
        if (!trace) break;
        const core::ChannelRecord* record = plot::channelOf(context, trace->Slot, trace->Channel);
        if (!record) return;
        const ColorValue colour = plot::GetTraceColor(context, trace->Slot, trace->Lap, trace->Channel);
        const auto [minimum, maximum] = printedScaleOf(*record, kind);
        const auto step = static_cast<float>((maximum - minimum) / static_cast<float>(kAxisDivisions));
        const AxisPlace& place = places[k - 1];
        page.setForeColor(colour);
        double y = frame.plotBottom();
        // Ticks run from 0 to 49, so the scale's maximum gets none: a scale from 0 to 50 is
        // labelled 0, 5 and so on up to 45.
        for (int i = 0; i < kAxisDivisions; ++i) {
            y = frame.plotBottom() - static_cast<double>(i) * pitch;
            page.setCurrentX(place.LabelX);
            page.setCurrentY(y - page.TextHeight("0"));
            const bool major = i % 5 == 0;
            if (major) {
                const auto value = static_cast<float>(i) * step + minimum;
                // The right margin's axis reads like the main axis; the axes inside the frame
                // with the channel's own decimals.
                page.Print(k == 1 ? axisValueText(value)
                                  : plot::FormatChannelValue(context, trace->Slot, trace->Channel, value));
            }
            page.Line(place.TickFrom, y, place.TickFrom + place.TickSign * (major ? 150 : 75), y, colour);
        }
        // y still holds tick 49 here, which needs it declared outside the loop: with the bottom at
        // 8,000 and a pitch of 150 that is 650, and the units print at 530.
        printAt(page, place.UnitsX, y - 120, platform::trimRight(platform::Utf8Field(record->Units).view()));
        if (k == 1) page.Line(W, frame.Top, W, frame.plotBottom(), platform::ui::kBlack);
    }
    page.setForeColor(platform::ui::kBlack);
}

}  // namespace analysis::print::graphs
