/*
 * Turns the channel's scale into a value step and the plot height into a whole-twip pitch, then
 * sets ticks, labels, units and grid lines from one shared tick position. Under tiles that are not
 * automatic the pitch shrinks to the channel's percentage band. The lookups that can fail come
 * before the first stroke, so a false return leaves no partial axis on the page.
 */
#include "analysis/print/graphs/value_axis.h"

#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::print::graphs {

namespace {}  // namespace

std::int32_t compressedTickPitch(std::int32_t percentSpan, std::int32_t pitch) {
    // In 32 bits: a tile over the whole of a frame taller than 16,000 twips passes 32,767.
    const std::int64_t product = static_cast<std::int64_t>(percentSpan) * pitch;
    // A tile of 25 percent with a pitch of 250 gives 62.5, which goes to the even 62.
    return static_cast<std::int32_t>(platform::roundHalfEven(static_cast<double>(product) / 100.0));
}

bool PrintValueAxis(const plot::PlotContext& context, DrawSurface& page, ScaleKind kind) {
    // Leaving the axis out counts as success, so the calling printout carries on with its page.
    if (context.tiled() && context.autoTiles()) return true;
    const std::int16_t slot = context.session.CurrentOuting;
    const core::OutingRecord* outing = context.outing(slot);
    const std::int16_t channel = context.folder().CurrentChannel;
    const core::ChannelRecord* record = plot::channelOf(context, slot, channel);
    if (!outing || !record) return false;
    const std::int16_t lap = outing->CurrentLap;
    const ColorValue colour = plot::GetTraceColor(context, slot, lap, channel);
    const auto [minimum, maximum] = printedScaleOf(*record, kind);
    const auto step = static_cast<float>((maximum - minimum) / static_cast<float>(kAxisDivisions));
    const PrintFrame frame = printFrameOf(context.options, page);
    const double H = frame.plotHeight();
    // With 50 divisions a height of 10,020 twips gives a pitch of 200, not 200.4, so tick 49
    // stands 9,800 up instead of 9,819.6.
    std::int32_t pitch = roundTwips(H / kAxisDivisions);
    const auto tile = plot::GetTileOffset(context, slot, lap, channel, roundTwips(H));
    if (!tile) return false;
    if (context.tiled())
        pitch = compressedTickPitch(record->TileTopPercent - record->TileBottomPercent, pitch);
    const auto tickY = [&](int i) {
        // Page y grows downward, so a higher tick or a larger tile offset gives a smaller y; tick
        // 0 stands the tile offset above the bottom margin.
        return frame.PageHeight - static_cast<double>(i) * pitch - frame.Bottom - *tile;
    };
    const double labelX = frame.Left - page.TextWidth("00.00") - 200;
    page.setForeColor(colour);
    for (int i = 0; i < kAxisDivisions; ++i) {
        const double y = tickY(i);
        page.setCurrentX(labelX);
        // Raised by one text height, so the label sits on top of its tick's level.
        page.setCurrentY(y - page.TextHeight("0"));
        if (i % 5 == 0) {
            page.Print(axisValueText(static_cast<float>(i) * step + minimum));
            page.Line(frame.Left - 150, y, frame.Left, y, colour);
        } else {
            page.Line(frame.Left - 75, y, frame.Left, y, colour);
        }
    }
    printAt(page, labelX + 75, tickY(kAxisDivisions - 1) - 120,
            platform::trimRight(platform::Utf8Field(record->Units).view()));
    const bool compact = context.options.PrintGridCompact != 0;
    if (context.options.HorizontalGrid != 0) {
        for (int i = 1; i < kAxisDivisions; ++i) {
            // Without the compact option lines come only at ticks 5, 10 and on to 45; with it
            // every tick from 1 up gets one.
            if (i % 5 != 0 && !compact) continue;
            printGridLine(page, context.options, frame.Left, tickY(i), frame.plotRight(), tickY(i),
                          context.options.PrintGridColor);
        }
    }
    page.Line(frame.Left, frame.Top, frame.Left, frame.plotBottom(), colour);
    page.setForeColor(platform::ui::kBlack);
    return true;
}

}  // namespace analysis::print::graphs
