#pragma once
// The print entries of the histogram and frequency graph windows.

namespace analysis::mainwindow::ui {
class MainWindowServices;
}  // namespace analysis::mainwindow::ui

namespace analysis::print::charts {

/// Gives the histogram and frequency window kinds their print entries: each prints the current
/// folder's window from what the window last computed.
void registerChartPrintouts(mainwindow::ui::MainWindowServices& main);

}  // namespace analysis::print::charts
