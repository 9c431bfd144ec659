#pragma once
// The print entries of the distance graph and XY plot windows: each prints its folder's graph
// from the session on the print job's page.

#include "analysis/mainwindow/ui/main_window_services.h"

namespace analysis::print::graphs {

/// Gives the distance graph and XY plot window kinds their print entries.
void registerDistanceXYPrintouts(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::print::graphs
