#include "analysis/print/graphs/time_graph_printout.h"

namespace analysis::print::graphs {

void PrintTimeGraph(const plot::PlotContext&, platform::ui::DrawSurface&) {}
void PrintTimeAxis(const plot::PlotContext&, platform::ui::DrawSurface&) {}
bool PrintTimePlot(const plot::PlotContext&, platform::ui::DrawSurface&, std::int16_t, std::int16_t,
                   std::int16_t) {
    return false;
}

}  // namespace analysis::print::graphs
