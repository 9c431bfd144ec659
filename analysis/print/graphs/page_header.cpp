#include "analysis/print/graphs/page_header.h"

#include <array>
#include <string_view>

#include "analysis/core/record_access.h"
#include "analysis/plot/trace_colours.h"
#include "analysis/plot/trace_walk.h"
#include "analysis/plot/value_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::print::graphs {

namespace {

using platform::ui::PrintEnd;

// The columns of the header and their labels; the fifth label depends on the lap display.
constexpr std::array<int, 9> kColumns = {5, 25, 55, 75, 95, 110, 130, 145, 160};
constexpr std::array<std::string_view, 9> kLabels = {"File :",    "Date :",  "Driver :", "Car",   "",
                                                     "Channel :", "Units :", "Filter :", "Rate :"};
constexpr std::string_view kLapTimeLabel = "Lap Time :";
constexpr std::string_view kAvgSpeedLabel = "Avg Speed :";
// The header's first line stands this far below the plotting area.
constexpr double kHeaderBelowPlot = 500;

// A blank-padded field without its padding: the blanks print nothing, and where the font's
// blank is as wide as its average character they would push the next column onto a new line.
std::string fieldText(const auto& field) {
    return std::string(platform::trimRight(platform::Utf8Field(field).view()));
}

}  // namespace

std::string GetOutingLabel(const plot::PlotContext& context, std::int16_t outingSlot) {
    const core::OutingRecord* outing = context.outing(outingSlot);
    if (!outing) return {};
    const auto three = [](int number) { return platform::Format(number, "000"); };
    return "[" + three(outing->SessionNumber) + "." + three(outing->OutingNumber) + "." +
           three(outing->CountedLaps + outing->CurrentLap) + "]";
}

void tabToColumn(platform::ui::DrawSurface& page, int column) {
    const double x = page.TextWidth("0") * (column > 1 ? column - 1 : 0);
    if (page.CurrentX() > x) page.setCurrentY(page.CurrentY() + page.TextHeight("0"));
    page.setCurrentX(x);
}

bool PrintPageHeader(const plot::PlotContext& context, platform::ui::DrawSurface& page) {
    page.setForeColor(platform::ui::kBlack);
    page.setCurrentX(0);
    page.setCurrentY(page.Height() + kHeaderBelowPlot - context.options.PrintBottomLegend);
    const plot::LapDisplay display = plot::loadedLapDisplay(context);
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        tabToColumn(page, kColumns[i]);
        page.Print(i == 4 ? (display.AvgSpeedDisplay ? kAvgSpeedLabel : kLapTimeLabel) : kLabels[i],
                   PrintEnd::StayOnLine);
    }
    std::int32_t lines = 0;
    bool failed = false;
    plot::forEachShownTrace(context.folder(), plot::kDrawnTraces, [&](const plot::ShownTrace& trace) {
        core::OutingRecord& outing = trace.Outing;
        core::LapRecord* lap = core::lapAt(outing, trace.Lap);
        core::LapRecord* next = core::lapAt(outing, static_cast<std::int16_t>(trace.Lap + 1));
        core::ChannelRecord* channel = core::channelAt(outing, trace.Channel);
        if (!lap || !next || !channel) {
            failed = true;
            return false;
        }
        page.setForeColor(plot::GetTraceColor(context, trace.Slot, trace.Lap, trace.Channel));
        const std::string values[] = {
            GetOutingLabel(context, trace.Slot),
            outing.DateText,
            fieldText(outing.Driver),
            fieldText(outing.Car),
            plot::FormatLapTimeOrSpeed(display, next->BeaconTime - lap->BeaconTime),
            shared::ShortenText(platform::Utf8Field(channel->ChannelName).view(), 14),
            fieldText(channel->Units),
            shared::GetFilterName(channel->FilterType),
            platform::Format(static_cast<double>(channel->SampleRate) * 1000.0, "0"),
        };
        for (std::size_t i = 0; i < kColumns.size(); ++i) {
            tabToColumn(page, kColumns[i]);
            page.Print(values[i], PrintEnd::StayOnLine);
        }
        ++lines;
        // The limit is tested after the line: one line is printed whatever the setting.
        return lines < context.options.PrintLegendCount;
    });
    return !failed;
}

}  // namespace analysis::print::graphs
