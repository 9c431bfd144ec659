#include "analysis/plot/graph_titles.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "analysis/core/range_statistics.h"
#include "analysis/core/channel_data.h"
#include "analysis/plot/axis_ticks.h"
#include "analysis/plot/channel_axes.h"
#include "analysis/plot/tiles.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/plot/trace_walk.h"
#include "analysis/plot/value_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::plot {

using platform::ui::DrawStyle;
using platform::ui::kButtonShadow;

namespace {

std::int32_t rounded(double value) { return static_cast<std::int32_t>(platform::roundHalfEven(value)); }

// 16-bit rounding, as the tick positions are kept.
std::int16_t rounded16(double value) { return static_cast<std::int16_t>(platform::roundHalfEven(value)); }

// A label of a value axis, given as its formatter wrote it, with as many decimals as the step
// between labels needs: a scale over a range narrower than the formatter's last digit would
// otherwise print the same text at every label.
std::string distinctLabel(std::string text, float value, double labelStep) {
    if (!(labelStep > 0) || !std::isfinite(labelStep) || !std::isfinite(value)) return text;
    if (text.find_first_of("Ee") != std::string::npos) return text;
    int needed = 0;
    while (needed < 7 && labelStep * std::pow(10.0, needed) < 0.999) ++needed;
    const auto dot = text.find('.');
    const int shown = dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
    if (shown >= needed) return text;
    const std::string wider =
        platform::Format(value, "0." + std::string(static_cast<std::size_t>(needed), '0'));
    return value < 0.0f ? wider : " " + wider;
}

// The text of a scale label. The label values are sums in single precision, so the tick of a
// symmetric scale's middle may lie a hair below zero: a label that rounds to zero shows zero.
std::string scaleLabel(std::string text, float value, double labelStep) {
    return platform::unsignedZero(distinctLabel(std::move(text), value, labelStep));
}

// The room of a scale's labels up a plot: in a short plot they would stand on each other and on
// the units printed above the top tick (at its y - 100); a label that would run into the one
// below it or into the units is left out, its tick kept.
LabelRoom scaleLabelRoom(const platform::ui::DrawSurface& picture, double topTickY) {
    return LabelRoom(-std::numeric_limits<double>::infinity(), -(topTickY - 100 + picture.TextHeight("0")));
}

std::pair<float, float> scaleOf(const core::ChannelRecord& record, bool distance) {
    return distance ? std::pair{record.DistanceScaleMinimum, record.DistanceScaleMaximum}
                    : std::pair{record.TimeScaleMinimum, record.TimeScaleMaximum};
}

}  // namespace

GraphTitles DrawGraphTitles(const PlotContext& context, platform::ui::DrawSurface& picture, GraphKind kind,
                            std::int16_t xyAxisIndex) {
    GraphTitles titles;
    DrawGraphTitles(context, picture, kind, titles, xyAxisIndex);
    return titles;
}

void DrawGraphTitles(const PlotContext& context, platform::ui::DrawSurface& picture, GraphKind kind,
                     GraphTitles& titles, std::int16_t xyAxisIndex) {
    const auto none = [&titles] {
        titles.Caption.reset();
        titles.Handles.reset();
    };
    const std::int16_t slot = context.session.CurrentOuting;
    core::OutingRecord* outing = context.outing(slot);
    core::ChannelRecord* record = channelOf(context, slot, context.folder().CurrentChannel);
    if (!outing || !record) return none();
    const std::int16_t lap = outing->CurrentLap;
    const std::int16_t ch = context.folder().CurrentChannel;
    const double H = picture.Height();
    const double W = picture.Width();
    const double R = context.globals.GraphRightMargin;
    const double plotHeight = H - kPlotBottomMargin - kPlotTop;
    const bool bandTiles = context.tiled() && !context.autoTiles();
    std::int32_t tileOffset = 0;
    std::int16_t tick49 = 0;

    if (!(context.tiled() && context.autoTiles())) {
        const shared::ColorValue colour = GetTraceColor(context, slot, lap, ch);
        picture.Box(0, 0, kPlotLeft, H - kPlotBottomMargin, context.globals.GraphBackColor, true);
        const auto [minimum, maximum] = scaleOf(*record, kind == GraphKind::Distance);
        const auto valueStep = static_cast<float>((static_cast<double>(maximum) - minimum) / 50.0);
        std::int16_t tickStep = rounded16(plotHeight / 50.0);
        const auto offset = GetTileOffset(context, slot, lap, ch, rounded(plotHeight));
        if (!offset) return none();
        tileOffset = *offset;
        if (context.tiled()) {
            tickStep = rounded16(static_cast<double>(record->TileTopPercent - record->TileBottomPercent) *
                                 tickStep / 100.0);
        }
        picture.setForeColor(colour);
        const std::int32_t labelX = rounded(kPlotLeft - picture.TextWidth("00.00") - 250);
        LabelRoom labels =
            scaleLabelRoom(picture, rounded16(H - kPlotBottomMargin - tileOffset - 49.0 * tickStep));
        for (int i = 0; i < 50; ++i) {
            const std::int16_t y =
                rounded16(H - kPlotBottomMargin - tileOffset - static_cast<double>(i) * tickStep);
            picture.setCurrentY(y - picture.TextHeight("0"));
            picture.setCurrentX(labelX);
            if (i % 5 == 0) {
                const auto value =
                    static_cast<float>(static_cast<double>(minimum) + static_cast<double>(i) * valueStep);
                if (labels.take(-y, picture.TextHeight("0")))
                    picture.Print(scaleLabel(shared::FormatValue(value), value, 5.0 * valueStep));
                picture.Line(600, y, kPlotLeft, y, colour);
                if (context.options.HorizontalGrid != 0) {
                    picture.setDrawStyle(DrawStyle::Dot);
                    if (i != 0) picture.Line(kPlotLeft, y, W - R, y, kButtonShadow);
                    picture.setDrawStyle(DrawStyle::Solid);
                }
            } else {
                picture.Line(675, y, kPlotLeft, y, colour);
            }
            tick49 = y;
        }
        picture.setCurrentX(labelX + 75);
        picture.setCurrentY(tick49 - 100);
        picture.Print(platform::Utf8Field(record->Units).view());
        picture.Line(kPlotLeft, kPlotTop, kPlotLeft, H - kPlotBottomMargin, colour);
        picture.setForeColor(platform::ui::kBlack);
    }

    const auto handles = [&]() {
        std::array<BandHandle, 2> placed{};
        if (bandTiles) {
            placed[0] = BandHandle{775, static_cast<double>(tick49), W - kPlotLeft, 35};
            placed[1] = BandHandle{775, H - kPlotBottomMargin - tileOffset, W - kPlotLeft, 35};
        }
        return placed;
    };
    const platform::Utf8Field channelName(record->ChannelName);
    const std::string_view name = platform::trimRight(channelName.view());
    // The caption keeps its storage: it is the same text at almost every redraw.
    const auto caption = [&titles, name](std::string_view xName) {
        if (!titles.Caption) titles.Caption.emplace();
        titles.Caption->assign(name);
        titles.Caption->append(" vs ");
        titles.Caption->append(xName);
    };
    switch (kind) {
    case GraphKind::Time:
        core::CalcTimeRangeStatistics(context.folder(), slot, lap, ch);
        caption("Time");
        titles.Handles = handles();
        break;
    case GraphKind::Distance: {
        core::FolderRecord& folder = context.folder();
        core::CalcDistanceRangeStatistics(folder, slot, lap, ch,
                                          [&folder](std::int16_t s, std::int16_t l, float d) {
                                              return core::GetTimeAtDistance(folder, s, l, d);
                                          });
        caption("Distance");
        titles.Handles = handles();
        break;
    }
    case GraphKind::XY: {
        core::ChannelRecord* xRecord = channelOf(context, slot, xyAxisIndex);
        if (xyAxisIndex < 0 || !xRecord) {
            none();
            break;
        }
        caption(platform::trimRight(platform::Utf8Field(xRecord->ChannelName).view()));
        titles.Handles = handles();
        break;
    }
    }
}

std::int16_t FindFirstTrace(const PlotContext& context, const std::array<std::int16_t, 3>& skip,
                            std::int16_t& slot, std::int16_t& lap) {
    const std::int16_t axis = context.folder().CurrentChannel;
    // Hidden outings take part, and the laps run to the closing lap record.
    const TraceFilter axes{.SkipHiddenOutings = false, .ShownMustBeTrue = false, .ThroughClosingLap = true};
    std::int16_t found = -1;
    forEachShownTrace(context.folder(), axes, [&](const ShownTrace& trace) {
        const std::int16_t c = trace.Channel;
        if (c == axis || c == skip[0] || c == skip[1] || c == skip[2]) return true;
        slot = trace.Slot;
        lap = trace.Lap;
        found = c;
        return false;
    });
    return found;
}

// An inner axis labels its ticks only in a plot at least this many times as wide as the labels.
constexpr double kInnerLabelShare = 6;

void DrawValueAxis(const PlotContext& context, platform::ui::DrawSurface& picture, bool distance) {
    const double H = picture.Height();
    const double W = picture.Width();
    const double R = context.globals.GraphRightMargin;
    const double plotHeight = H - kPlotBottomMargin - kPlotTop;
    ChannelAxisMarks axisTraces = kNoChannelAxes;
    for (int k = 1; k <= 3; ++k) {
        const std::optional<ChannelAxisTrace> picked = pickChannelAxis(context, axisTraces, k);
        if (!picked) return;
        const std::int16_t ch = picked->Channel;
        const std::int16_t slot = picked->Slot;
        const std::int16_t lap = picked->Lap;
        core::ChannelRecord* record = channelOf(context, slot, ch);
        if (!record) return;
        const shared::ColorValue colour = GetTraceColor(context, slot, lap, ch);
        const std::int16_t tickStep = rounded16(plotHeight / 50.0);
        const auto offset = GetTileOffset(context, slot, lap, ch, rounded(plotHeight));
        if (!offset) return;
        const std::pair<float, float> scale = scaleOf(*record, distance);
        const float minimum = scale.first;
        const auto valueStep = static_cast<float>((static_cast<double>(scale.second) - minimum) / 50.0);
        const auto labelOf = [&](int i) {
            const auto value =
                static_cast<float>(static_cast<double>(minimum) + static_cast<double>(i) * valueStep);
            return scaleLabel(
                k == 1 ? shared::FormatValue(value) : FormatChannelValue(context, slot, ch, value), value,
                5.0 * valueStep);
        };
        picture.setForeColor(colour);
        double labelX = 0;
        double unitsX = 0;
        double majorEnd = 0;
        double minorEnd = 0;
        double tickFrom = 0;
        if (k == 1) {
            tickFrom = W - R;
            labelX = W - R + 100;
            majorEnd = W - R + 150;
            minorEnd = W - R + 75;
            unitsX = W - R + 175;
        } else if (k == 2) {
            tickFrom = 900;
            labelX = 875;
            majorEnd = kPlotLeft;
            minorEnd = kPlotLeft;
            unitsX = 925;
        } else {
            tickFrom = W - R;
            // Left of the axis line by the width of "00.00", or by the widest label where one
            // is wider, so no label runs into the ticks and the line.
            double widest = picture.TextWidth("00.00");
            for (int i = 0; i < 50; i += 5) widest = std::max(widest, picture.TextWidth(labelOf(i)));
            labelX = W - R - widest - 200;
            majorEnd = W - R - 150;
            minorEnd = W - R - 75;
            unitsX = labelX;
        }
        // The inner axes (2 and 3) label their ticks inside the plot. Where the plot is so
        // narrow that a column of labels would take more than a sixth of it, the labels (and the
        // units above them) would lie over the traces and each other: they are left out, the
        // ticks kept.
        bool labelled = true;
        if (k != 1) {
            double widest = 0;
            for (int i = 0; i < 50; i += 5) widest = std::max(widest, picture.TextWidth(labelOf(i)));
            labelled = (widest + 200) * kInnerLabelShare <= W - R - kPlotLeft;
        }
        LabelRoom labels =
            scaleLabelRoom(picture, rounded(H - kPlotBottomMargin - *offset - 49.0 * tickStep));
        std::int32_t y = 0;
        for (int i = 0; i < 50; ++i) {
            y = rounded(H - kPlotBottomMargin - *offset - static_cast<double>(i) * tickStep);
            picture.setCurrentY(y - picture.TextHeight("0"));
            picture.setCurrentX(labelX);
            if (i % 5 == 0) {
                if (labelled && labels.take(-y, picture.TextHeight("0"))) picture.Print(labelOf(i));
                picture.Line(tickFrom, y, majorEnd, y, colour);
            } else if (k == 2) {
                picture.Line(825, y, minorEnd, y, colour);
            } else {
                picture.Line(tickFrom, y, minorEnd, y, colour);
            }
        }
        picture.setCurrentX(unitsX);
        picture.setCurrentY(y - 100);
        if (labelled) picture.Print(platform::trimRight(platform::Utf8Field(record->Units).view()));
        if (k == 1) picture.Line(W - R, kPlotTop, W - R, H - kPlotBottomMargin, colour);
        if (k == 3) picture.setForeColor(platform::ui::kBlack);
    }
}

void DrawTraceTileAxis(const PlotContext& context, std::int16_t slot, std::int16_t lap, std::int16_t channel,
                       platform::ui::DrawSurface& picture, bool distance) {
    if (!context.tiled() || !context.autoTiles()) return;
    core::ChannelRecord* record = channelOf(context, slot, channel);
    core::LapChannelRecord* lapChannel = lapChannelOf(context, slot, lap, channel);
    const std::int16_t tiles = context.globals.TileCount;
    if (!record || !lapChannel || tiles == 0) return;
    if (lapChannel->ColourIndex < 0 ||
        lapChannel->ColourIndex >= static_cast<std::int32_t>(context.palette.size()))
        return;
    const shared::ColorValue colour = context.palette[static_cast<std::size_t>(lapChannel->ColourIndex)];
    const double H = picture.Height();
    const double W = picture.Width();
    const double R = context.globals.GraphRightMargin;
    const double plotHeight = H - kPlotBottomMargin - kPlotTop;
    const auto [minimum, maximum] = scaleOf(*record, distance);
    const auto valueStep = static_cast<float>((static_cast<double>(maximum) - minimum) / 25.0);
    const auto tickStep = static_cast<float>(plotHeight / (static_cast<double>(tiles) * 25.0));
    const auto offset = GetTileOffset(context, slot, lap, channel, rounded(plotHeight));
    if (!offset) return;
    picture.setForeColor(colour);
    const std::int32_t labelX = rounded(kPlotLeft - picture.TextWidth("00.00") - 250);
    // In a short tile the labels would stand on each other and on the lowest label of the tile
    // above: one that would run into the label below it or past the top of the tile is left
    // out, its tick kept.
    const double tileTop = H - kPlotBottomMargin - *offset - 25.0 * static_cast<double>(tickStep);
    LabelRoom labels(-std::numeric_limits<double>::infinity(), -tileTop);
    std::int16_t y = 0;
    for (int i = 0; i < 25; ++i) {
        y = rounded16(H - kPlotBottomMargin - *offset - static_cast<double>(i) * tickStep);
        picture.setCurrentY(y - picture.TextHeight("0"));
        picture.setCurrentX(labelX);
        if (i % 5 != 0) {
            picture.Line(675, y, kPlotLeft, y, colour);
            continue;
        }
        const auto value = static_cast<float>(static_cast<double>(i) * valueStep + minimum);
        if (labels.take(-y, picture.TextHeight("0")))
            picture.Print(scaleLabel(shared::FormatValue(value), value, 5.0 * valueStep));
        picture.Line(600, y, kPlotLeft, y, colour);
        if (context.options.HorizontalGrid != 0) {
            picture.setDrawStyle(DrawStyle::Dot);
            if (i > 0) picture.Line(kPlotLeft, y, W - R, y, kButtonShadow);
            picture.setDrawStyle(DrawStyle::Solid);
        }
    }
    picture.setCurrentX(labelX + 750);
    picture.setCurrentY(y - 50);
    picture.Print(platform::Utf8Field(record->ChannelName).view());
    const double bottom = H - kPlotBottomMargin - *offset;
    picture.Line(kPlotLeft, y - tickStep, kPlotLeft, bottom, colour);
    picture.Line(kPlotLeft, bottom, W - R, bottom, platform::ui::kBlack);
    picture.setForeColor(platform::ui::kBlack);
}

}  // namespace analysis::plot
