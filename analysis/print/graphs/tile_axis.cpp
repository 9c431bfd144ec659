/*
 * Draws the value axis of one trace's tile from the bottom up: tick spacing in value and in twips,
 * then ticks, labels and grid lines, and last the channel name and border lines. The scale comes
 * from the channel record and the position from the tile offset, so the ticks line up with a trace
 * only if it was placed with the same offset and height. The checks all come before the first
 * drawing call, so a refused axis leaves the page's pen colour unchanged.
 */
#include "analysis/print/graphs/tile_axis.h"

#include "analysis/plot/tiles.h"
#include "platform/core/cp1252.h"

namespace analysis::print::graphs {

namespace {

constexpr int kTileDivisions = 25;

}  // namespace

void PrintTileAxis(const plot::PlotContext& context, DrawSurface& page, std::int16_t outingSlot,
                   std::int16_t lap, std::int16_t channel, ScaleKind kind) {
    if (!context.tiled() || !context.autoTiles()) return;
    // No tile counted: the tiles have no height, and no axis is printed.
    const std::int16_t tiles = context.globals.TileCount;
    if (tiles <= 0) return;
    const core::LapChannelRecord* lapChannel = plot::lapChannelOf(context, outingSlot, lap, channel);
    const core::ChannelRecord* record = plot::channelOf(context, outingSlot, channel);
    if (!lapChannel || !record) return;
    // The lap channel's own colour, also where the lap has a colour of its own.
    if (lapChannel->ColourIndex < 0 ||
        static_cast<std::size_t>(lapChannel->ColourIndex) >= context.palette.size())
        return;
    const ColorValue colour = context.palette[static_cast<std::size_t>(lapChannel->ColourIndex)];
    const auto [minimum, maximum] = printedScaleOf(*record, kind);
    // The value between two ticks: a scale of 0 to 100 gives 4, so ticks 0, 5, 10, 15 and 20 read
    // 0, 20, 40, 60 and 80.
    const auto step = static_cast<float>((maximum - minimum) / static_cast<float>(kTileDivisions));
    const PrintFrame frame = printFrameOf(context.options, page);
    const double H = frame.plotHeight();
    // The twips between two ticks: a height of 7,500 and 3 tiles give 100. It stays unrounded and
    // each y is rounded on its own, so errors do not add up along the tile.
    const auto pitch = static_cast<float>(H / (static_cast<double>(tiles) * kTileDivisions));
    const auto tile = plot::GetTileOffset(context, outingSlot, lap, channel, roundTwips(H));
    if (!tile) return;
    const double base = frame.plotBottom() - *tile;
    const double labelX = roundTwips(frame.Left - page.TextWidth("00.00") - 250);
    const bool compact = context.options.PrintGridCompact != 0;
    page.setForeColor(colour);
    double y = base;
    for (int i = 0; i < kTileDivisions; ++i) {
        y = roundTwips(base - static_cast<double>(i) * pitch);
        page.setCurrentX(labelX);
        page.setCurrentY(y - page.TextHeight("0"));
        if (i % 5 == 0 || compact) {
            page.Print(axisValueText(static_cast<float>(i) * step + minimum));
            page.Line(frame.Left - 150, y, frame.Left, y, colour);
            // The grid is grey: the tiles' base lines stand out black between them.
            if (context.options.HorizontalGrid != 0 && i > 0)
                printGridLine(page, context.options, frame.Left, y, frame.plotRight(), y,
                              platform::ui::kButtonShadow);
        } else {
            page.Line(frame.Left - 75, y, frame.Left, y, colour);
        }
    }
    // Here y still holds tick 24, the highest one drawn; one pitch further up is the top of the
    // tile.
    printAt(page, labelX + frame.Left, y - 50, platform::Utf8Field(record->ChannelName).view());
    page.Line(frame.Left, y - pitch, frame.Left, base, colour);
    page.Line(frame.Left, base, frame.plotRight(), base, platform::ui::kBlack);
    page.setForeColor(platform::ui::kBlack);
}

}  // namespace analysis::print::graphs
