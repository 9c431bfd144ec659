/*
 * Holds the menu table of the plot windows' pop-ups and the small rules behind some of their
 * entries. plotPopupRows gives the rows from which the menus are made, linked by parent name. The
 * other functions turn a typed number, a chosen fit or a channel into the value to store; they
 * change nothing beyond the options passed to them, so storing and redrawing are left to the
 * caller.
 */
#include "analysis/mainwindow/plot_popups.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/mainwindow/settings_values.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"

namespace analysis::mainwindow {

std::span<const ActionRow> plotPopupRows() {
    using platform::checkRow;
    using platform::entryRow;
    using platform::separatorRow;
    // The pop-up menus are top-level menus the menu bar never shows.
    auto menu = [](std::string_view name, std::string_view parent, std::string_view caption) {
        // Only a menu without a parent is hidden: "mnu3DPlot" is, while its submenu "mnu3DAxes"
        // stays visible when the pop-up opens.
        ActionRow r = platform::menuRow(name, parent, caption);
        r.Hidden = parent.empty();
        return r;
    };
    // Built once, on the first call, and kept until the program ends, so the returned span stays
    // valid. Rows stand in display order, and a separator belongs where it is listed among its
    // parent's entries.
    static const std::vector<ActionRow> rows{
        menu("mnuXYPLot", "", "XY Plot"),
        entryRow("mnuXYAxis", "mnuXYPLot", "&Select X Axis"),
        separatorRow("mnuXYPLot"),
        checkRow("mnuXYLineFit", "mnuXYPLot", "y = &ax + b"),
        checkRow("mnuXYCurveFit", "mnuXYPLot", "y = ax2 +&bx + c"),
        separatorRow("mnuXYPLot"),
        checkRow("mnuXYConnect", "mnuXYPLot", "Points &Connected"),

        menu("mnu3DPlot", "", "3D PLot"),
        menu("mnu3DAxes", "mnu3DPlot", "&Select Axes"),
        entryRow("mnuAxes(0)", "mnu3DAxes", "X - Axis"),
        entryRow("mnuAxes(1)", "mnu3DAxes", "Y - Axis"),
        entryRow("mnuAxes(2)", "mnu3DAxes", "Z - Axis"),
        separatorRow("mnu3DPlot"),
        checkRow("mnuGridLines", "mnu3DPlot", "&Grid Lines"),
        checkRow("mnuPaintGrid", "mnu3DPlot", "&Paint Grid"),
        separatorRow("mnu3DPlot"),
        checkRow("mnuActiveSlice", "mnu3DPlot", "&Active Slice"),
        separatorRow("mnu3DPlot"),
        checkRow("mnu3DConnect", "mnu3DPlot", "Points &Connected"),

        menu("mnuHisto", "", "&Histogram"),
        entryRow("mnuHistoChannel(0)", "mnuHisto", "&Next Channel"),
        entryRow("mnuHistoChannel(1)", "mnuHisto", "&Previous Channel"),
        separatorRow("mnuHisto"),
        entryRow("mnuHistoBins", "mnuHisto", "Histogram &Bins"),
        entryRow("mnuHistoScale", "mnuHisto", "Se&t Y Scale"),
        checkRow("mnuHistoTime", "mnuHisto", "&Y Axis in Time"),
        checkRow("mnuHistoTotal", "mnuHisto", "&Combine Outings"),
        separatorRow("mnuHisto"),
        entryRow("mnuHistoScalings", "mnuHisto", "&Scalings"),
        entryRow("mnuHistoParameters", "mnuHisto", "&Graph Parameters"),
        entryRow("mnuHistoColor", "mnuHisto", "Channel &Color"),
        separatorRow("mnuHisto"),
        entryRow("mnuHistoDelete", "mnuHisto", "&Delete"),

        menu("mnuIndicators", "", "&Indicators"),
        entryRow("mnuSelectChannel", "mnuIndicators", "&Select Channel"),
        entryRow("mnuBitSettings", "mnuIndicators", "&Bit Settings"),
        separatorRow("mnuIndicators"),
        entryRow("mnuClose", "mnuIndicators", "&Close"),
    };
    return rows;
}

std::optional<std::int16_t> histoBinsFor(std::int16_t bins, float typed) {
    // NaN is turned away here because clamp would let it through and it has no whole-number value.
    // The comparison uses the number as typed, before rounding: with 10 bins, 10 gives nothing but
    // 10.4 gives 10.
    if (typed == static_cast<float>(bins) || std::isnan(typed)) return std::nullopt;
    const float kept = std::clamp(typed, kMinHistoBins, kMaxHistoBins);
    // Clamping first keeps the result within 16 bits: 40 becomes 32, 12.5 becomes 12 and 13.5
    // becomes 14.
    return static_cast<std::int16_t>(platform::roundHalfEven(kept));
}

float histoScaleFor(float typed) { return std::clamp(typed, kMinHistoScale, kMaxHistoScale); }

namespace {
// A fit chosen: off when on; else on, and the other fit off.
void toggleFit(std::int16_t& chosen, std::int16_t& other) {
    // Switching a fit off leaves the other as it is, so both may be off; switching one on clears
    // the other, so this never leaves both on. The two callers pass the same pair of options in
    // opposite order.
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
    // The length is that of the record's name field, so a shorter name is filled with blanks and
    // the stored text has the field's full width.
    return fixedText(platform::fetchText(channel.ShortName), channel.ShortName.size());
}

}  // namespace analysis::mainwindow
