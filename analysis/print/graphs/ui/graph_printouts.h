#pragma once
// The print entries of the graph windows: each window kind's printout drawn from the session
// on the print job's page.

#include "analysis/mainwindow/ui/main_window_services.h"

namespace analysis::print::graphs {

/// Gives the time graph window kind its print entry.
void registerGraphPrintouts(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::print::graphs
