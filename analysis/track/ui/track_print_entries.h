#pragma once
// The "Print Set&up" and "&Print" entries of the track builder's and the split editor's File
// menus: disabled until the map printouts give them their commands; "Print Set&up" prints
// after the printer dialog is confirmed.

#include <QAction>
#include <QObject>

#include <functional>

#include "analysis/mainwindow/ui/main_window_services.h"

namespace analysis::track::ui {

/// Gives the two entries their commands and enables them.
inline void bindTrackPrintEntries(QAction* printSetup, QAction* print, std::function<bool()> printerSetup,
                                  std::function<void()> printTrack) {
    if (!printerSetup || !printTrack) return;
    QObject::connect(print, &QAction::triggered, print, [printTrack] { printTrack(); });
    QObject::connect(printSetup, &QAction::triggered, printSetup, [printerSetup, printTrack] {
        if (printerSetup()) printTrack();
    });
    print->setEnabled(true);
    printSetup->setEnabled(true);
}

/// The main window's track print commands for a window `parent`; empty until they are given.
inline std::function<bool()> printerSetupOf(mainwindow::ui::MainWindowServices& main, QWidget* parent) {
    if (!main.trackPrint) return {};
    return [&main, parent] { return main.trackPrint.PrinterSetup(parent); };
}
/// The track windows' own print commands end silently on a failure.
inline std::function<void()> printTrackOf(mainwindow::ui::MainWindowServices& main, QWidget* parent) {
    if (!main.trackPrint) return {};
    return [&main, parent] { main.trackPrint.PrintTrack(parent, false); };
}

}  // namespace analysis::track::ui
