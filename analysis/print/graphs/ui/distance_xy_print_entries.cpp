/*
 * Hooks two printouts into the main window's print entries. Both callbacks hold the main window by
 * reference and ask it for the plot context when a print runs, so it must outlive its entries.
 */
#include "analysis/print/graphs/ui/distance_xy_print_entries.h"

#include "analysis/print/graphs/distance_printout.h"
#include "analysis/print/graphs/xy_printout.h"

namespace analysis::print::graphs {

void registerDistanceXYPrintouts(mainwindow::ui::MainWindowServices& main) {
    main.registerPrintEntry(mainwindow::WindowKind::Distance, [&main](platform::ui::DrawSurface& page, int) {
        PrintDistanceGraph(main.plotContext(), page);
    });
    main.registerPrintEntry(mainwindow::WindowKind::XYPlot, [&main](platform::ui::DrawSurface& page, int) {
        PrintXYGraph(main.plotContext(), page);
    });
}

}  // namespace analysis::print::graphs
