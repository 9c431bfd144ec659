#pragma once
// The track map windows as folder windows of the main window: the track map, contour plot and
// track report kinds, and the split editor behind "Enter/Edit &Splits".

#include <memory>

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::reports {
struct ReportDefinition;
}

namespace analysis::track::ui {

/// Registers the track map ("Track &Window", toolbar button 10), contour plot ("Contour &Map")
/// and track report window kinds and binds "Enter/Edit &Splits" to the split editor. Returns
/// the graphic report definition the track report windows show, for the reports to fill: until
/// it holds a definition of the graphic report kind, no track report window is made.
std::shared_ptr<reports::ReportDefinition> registerTrackWindows(mainwindow::ui::MainWindowServices& main);

/// "Enter/Edit &Splits": refuses without a loaded track, else shows the split editor modally
/// and redraws the folder's track map window after it.
void EditSplits(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::track::ui
