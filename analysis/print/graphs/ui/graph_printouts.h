#pragma once
// The print entries of the graph windows and the logo of every printed page: each window
// kind's printout drawn from the session on the print job's page.

#include "analysis/mainwindow/ui/main_window_services.h"
#include "platform/ui/draw_surface.h"

namespace analysis::print::graphs {

/// The logo printed at the top left of every page: the suite's name on white.
platform::ui::SurfacePicture makeLogoPicture();

/// Gives the time graph window kind its print entry, and the print commands (`printLogo`,
/// which the track windows' own print commands call too) the logo.
void registerGraphPrintouts(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::print::graphs
