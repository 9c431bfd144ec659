#pragma once
// The printed page header: a line of column labels and, under it, one line per trace the
// current folder displays (outing, date, driver, car, lap time or average speed, channel,
// units, filter and rate), each in its trace's colour so that it is also the key to the
// traces. It stands 500 twips below the plotting area, in text columns of the printer font.

#include <cstdint>
#include <string>

#include "analysis/plot/plot_context.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::graphs {

/// "[sss.ooo.lll]": the session, outing and current lap number of an outing slot of the
/// current folder, three digits each (more where a number needs them).
std::string GetOutingLabel(const plot::PlotContext& context, std::int16_t outingSlot);

/// Moves the print position to text column `column` (from 1, one average character wide):
/// on the current text line, or on the next one when the position already lies past it.
void tabToColumn(platform::ui::DrawSurface& page, int column);

/// Prints the page header: the label line, then up to "PrintLegendCount" trace lines (at
/// least one when a trace is displayed). False when it ended at a failure (a lap without its
/// closing record, for example); what it printed stays.
bool PrintPageHeader(const plot::PlotContext& context, platform::ui::DrawSurface& page);

}  // namespace analysis::print::graphs
