#include "analysis/mainwindow/plot_popups.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/mainwindow/settings_values.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::mainwindow {

std::span<const ActionRow> plotPopupRows() {
    using K = ActionKind;
    auto menu = [](std::string_view name, std::string_view parent, std::string_view caption) {
        ActionRow r{K::Menu, name, parent, caption};
        r.Hidden = parent.empty();
        return r;
    };
    auto entry = [](std::string_view name, std::string_view parent, std::string_view caption) {
        return ActionRow{K::Entry, name, parent, caption};
    };
    auto check = [&entry](std::string_view name, std::string_view parent, std::string_view caption) {
        ActionRow r = entry(name, parent, caption);
        r.Checkable = true;
        return r;
    };
    auto sep = [](std::string_view parent) { return ActionRow{K::Separator, {}, parent, {}}; };
    static const std::vector<ActionRow> rows{
        menu("mnuXYPLot", "", "XY Plot"),
        entry("mnuXYAxis", "mnuXYPLot", "&Select X Axis"),
        sep("mnuXYPLot"),
        check("mnuXYLineFit", "mnuXYPLot", "y = &ax + b"),
        check("mnuXYCurveFit", "mnuXYPLot", "y = ax2 +&bx + c"),
        sep("mnuXYPLot"),
        check("mnuXYConnect", "mnuXYPLot", "Points &Connected"),

        menu("mnu3DPlot", "", "3D PLot"),
        menu("mnu3DAxes", "mnu3DPlot", "&Select Axes"),
        entry("mnuAxes(0)", "mnu3DAxes", "X - Axis"),
        entry("mnuAxes(1)", "mnu3DAxes", "Y - Axis"),
        entry("mnuAxes(2)", "mnu3DAxes", "Z - Axis"),
        sep("mnu3DPlot"),
        check("mnuGridLines", "mnu3DPlot", "&Grid Lines"),
        check("mnuPaintGrid", "mnu3DPlot", "&Paint Grid"),
        sep("mnu3DPlot"),
        check("mnuActiveSlice", "mnu3DPlot", "&Active Slice"),
        sep("mnu3DPlot"),
        check("mnu3DConnect", "mnu3DPlot", "Points &Connected"),

        menu("mnuHisto", "", "&Histogram"),
        entry("mnuHistoChannel(0)", "mnuHisto", "&Next Channel"),
        entry("mnuHistoChannel(1)", "mnuHisto", "&Previous Channel"),
        sep("mnuHisto"),
        entry("mnuHistoBins", "mnuHisto", "Histogram &Bins"),
        entry("mnuHistoScale", "mnuHisto", "Se&t Y Scale"),
        check("mnuHistoTime", "mnuHisto", "&Y Axis in Time"),
        check("mnuHistoTotal", "mnuHisto", "&Combine Outings"),
        sep("mnuHisto"),
        entry("mnuHistoScalings", "mnuHisto", "&Scalings"),
        entry("mnuHistoParameters", "mnuHisto", "&Graph Parameters"),
        entry("mnuHistoColor", "mnuHisto", "Channel &Color"),
        sep("mnuHisto"),
        entry("mnuHistoDelete", "mnuHisto", "&Delete"),

        menu("mnuIndicators", "", "&Indicators"),
        entry("mnuSelectChannel", "mnuIndicators", "&Select Channel"),
        entry("mnuBitSettings", "mnuIndicators", "&Bit Settings"),
        sep("mnuIndicators"),
        entry("mnuClose", "mnuIndicators", "&Close"),
    };
    return rows;
}

std::optional<std::int16_t> histoBinsFor(std::int16_t bins, float typed) {
    if (typed == static_cast<float>(bins) || std::isnan(typed)) return std::nullopt;
    const float kept = std::clamp(typed, kMinHistoBins, kMaxHistoBins);
    return static_cast<std::int16_t>(platform::roundHalfEven(kept));
}

float histoScaleFor(float typed) { return std::clamp(typed, kMinHistoScale, kMaxHistoScale); }

namespace {
// A fit chosen: off when on; else on, and the other fit off.
void toggleFit(std::int16_t& chosen, std::int16_t& other) {
    if (chosen) {
        chosen = core::kFalse;
        return;
    }
    chosen = core::kTrue;
    other = core::kFalse;
}
}  // namespace

void toggleLineFit(core::FolderOptions& options) { toggleFit(options.XYLineFit, options.XYCurveFit); }

void toggleCurveFit(core::FolderOptions& options) { toggleFit(options.XYCurveFit, options.XYLineFit); }

std::string channelSetting(const core::ChannelRecord& channel) {
    return fixedText(platform::fetchText(channel.ShortName), channel.ShortName.size());
}

}  // namespace analysis::mainwindow
