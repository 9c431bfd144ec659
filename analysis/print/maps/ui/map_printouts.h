#pragma once
// The map printouts join the main window: the print entries of the contour map and numeric
// display (the track map printout), the track report and the engine log book window kinds,
// and the print commands of the track windows (the track with its splits on a page of its own).

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::print::maps {

void registerMapPrintouts(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::print::maps
