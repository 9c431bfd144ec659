// The histogram printout's driver and its two vertical scales.

#include "analysis/print/charts/histogram_printout.h"

#include <algorithm>
#include <functional>

#include "analysis/histogram/histogram_graph.h"
#include "analysis/plot/trace_walk.h"
#include "analysis/print/graphs/page_header.h"
#include "analysis/print/graphs/print_frame.h"
#include "analysis/print/graphs/track_inset.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::print::charts {

namespace {

using platform::ui::ColorValue;
using platform::ui::DrawStyle;
using platform::ui::kBlack;

// The 50 divisions of the scales: division i at `base` - i x `step`, the step the plot's
// height / 50 in whole twips. Division 50, the plot's top, gets nothing.
struct Divisions {
    double base = 0;
    double step = 0;
    double y(int i) const { return base - i * step; }
};

Divisions divisionsOf(const graphs::PrintFrame& frame) {
    return {frame.plotBottom(), platform::roundHalfEven(frame.plotHeight() / 50)};
}

// A scale's ticks left of the plot in `ink`: short ones, and at every fifth division a long one
// under its label, which stands just above the division.
void printScaleTicks(platform::ui::DrawSurface& page, const graphs::PrintFrame& frame,
                     const Divisions& divisions, double labelX, ColorValue ink,
                     const std::function<std::string(int division)>& label) {
    for (int i = 0; i < 50; ++i) {
        const double y = divisions.y(i);
        if (i % 5 != 0) {
            page.Line(frame.Left - 75, y, frame.Left, y, ink);
            continue;
        }
        page.setCurrentX(labelX);
        page.setCurrentY(y - page.TextHeight("9"));
        page.Print(label(i));
        page.Line(frame.Left - 150, y, frame.Left, y, ink);
    }
}

// Below 100 the text's first three characters are the blank and the whole part (and the point
// or a first decimal); from 100 on they would cut the whole part, which is kept whole.
std::string percentScaleLabel(float percent) {
    const std::string text = shared::FormatValue(percent);
    const std::size_t point = text.find('.');
    const std::size_t wholePart = point == std::string::npos ? text.size() : point;
    return text.substr(0, std::max<std::size_t>(3, wholePart)) + "%";
}

// The paper is white: a scale in a white theme foreground prints black.
ColorValue inkOnPaper(ColorValue themeColour) {
    return (platform::ui::toRgb(themeColour) & 0xFFFFFFu) == 0xFFFFFFu ? kBlack : themeColour;
}

}  // namespace

void PrintHistogram(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    page.setDrawWidth(graphs::kPrintLineWidth);
    // The bars are numbered as the window numbered them when it counted: its shown traces.
    std::int16_t index = 0;
    plot::forEachShownTrace(context.folder(), plot::kDrawnTraces, [&](const plot::ShownTrace& t) {
        PrintOneHisto(context, page, t.Slot, t.Lap, t.Channel, index);
        ++index;
    });
    if (context.options.HistoTimeScale != 0) {
        PrintHistoTimeAxis(context, page);
    } else {
        PrintHistoPercentAxis(context, page);
    }
    if (!PrintHistoBinAxis(context, page)) return;
    if (!graphs::PrintPageHeader(context, page)) return;
    graphs::PrintTrackInset(context, page);
}

void PrintHistoTimeAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    const core::FolderRecord& folder = context.folder();
    const graphs::PrintFrame frame = graphs::printFrameOf(context.options, page);
    const auto msPerDivision =
        static_cast<float>((static_cast<double>(folder.TimeZoomRange.End) - folder.TimeZoomRange.Start) / 50);
    const ColorValue ink = inkOnPaper(context.globals.GraphForeColor);
    page.setForeColor(ink);
    const double labelX = platform::roundHalfEven(frame.Left - page.TextWidth("99.99") - 150);
    const Divisions divisions = divisionsOf(frame);
    printScaleTicks(page, frame, divisions, labelX, ink, [msPerDivision](int i) {
        return graphs::axisValueText(static_cast<float>(i) * msPerDivision / 1000.0f);
    });
    if (context.options.HorizontalGrid != 0) {
        page.setDrawStyle(DrawStyle::Dot);
        for (int i = 0; i < 50; i += 5)
            page.Line(frame.Left, divisions.y(i), frame.plotRight(), divisions.y(i),
                      platform::ui::kButtonShadow);
        page.setDrawStyle(DrawStyle::Solid);
    }
    page.setCurrentX(labelX + 75);
    page.setCurrentY(divisions.y(49) - 250);
    page.Print("secs");
}

void PrintHistoPercentAxis(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    const graphs::PrintFrame frame = graphs::printFrameOf(context.options, page);
    page.setForeColor(kBlack);
    const double labelX = frame.Left - page.TextWidth("99.99") - 150;
    const Divisions divisions = divisionsOf(frame);
    printScaleTicks(page, frame, divisions, labelX, kBlack, [&context](int i) {
        return percentScaleLabel(histogram::percentAtDivision(context, i));
    });
    if (context.options.HorizontalGrid != 0) {
        for (int i = 1; i < 50; ++i) {
            if (i % 5 != 0 && context.options.PrintGridCompact == 0) continue;
            graphs::printGridLine(page, context.options, frame.Left, divisions.y(i), frame.plotRight(),
                                  divisions.y(i), context.options.PrintGridColor);
        }
    }
    page.Line(frame.Left, frame.plotBottom(), frame.plotRight(), frame.plotBottom(), kBlack);
}

}  // namespace analysis::print::charts
