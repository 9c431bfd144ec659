#pragma once
// The frequency window as a folder window of the main window: the kind's factory, which wires
// the window to the main window's redraw, cursor hand-over, pop-up menus and layout record.

namespace analysis::mainwindow::ui {
class MainWindowServices;
}

namespace analysis::spectrum {

/// Registers the frequency window kind ("&Frequency Plot" and the toolbar's "Frequency" entry
/// open it where the edition allows them).
void registerFrequencyWindow(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::spectrum
