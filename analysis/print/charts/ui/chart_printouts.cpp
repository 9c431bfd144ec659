/*
 * Registers two printing callbacks with the main window, one per chart window kind; each holds
 * main by reference and asks it for the plot context only when printing, so main must outlive
 * them.
 */
#include "analysis/print/charts/ui/chart_printouts.h"

#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/print/charts/frequency_printout.h"
#include "analysis/print/charts/histogram_printout.h"

namespace analysis::print::charts {

void registerChartPrintouts(mainwindow::ui::MainWindowServices& main) {
    main.registerPrintEntry(mainwindow::WindowKind::Histo, [&main](platform::ui::DrawSurface& page, int) {
        PrintHistogram(main.plotContext(), page);
    });
    main.registerPrintEntry(mainwindow::WindowKind::Frequency, [&main](platform::ui::DrawSurface& page, int) {
        PrintFrequencyGraph(main.plotContext(), page);
    });
}

}  // namespace analysis::print::charts
