/*
 * Connects the log book window to the main window through a factory for new windows and a refresh
 * callback for reloaded outings.
 */
#include "analysis/logbook/ui/logbook_window.h"

#include "analysis/logbook/ui/frmLogbook.h"
#include "analysis/mainwindow/ui/main_window_services.h"

namespace analysis::logbook::ui {

using mainwindow::WindowKind;

std::function<void()> registerLogbook(mainwindow::ui::MainWindowServices& main) {
    main.registerWindowKind(WindowKind::Logbook, [](mainwindow::FolderHost& host, int) -> QWidget* {
        return new frmLogbook(host);
    });
    // The callback holds main by reference, so main must outlive it. It does nothing when the
    // current folder has no outing loaded.
    return [&main] {
        if (!main.windows().isOpen(WindowKind::Logbook) ||
            !core::IsOutingLoaded(main.session().currentFolder()))
            return;
        auto* window = dynamic_cast<frmLogbook*>(main.folderWindow(WindowKind::Logbook));
        if (!window || !window->isVisible()) {
            main.openFolderWindow(WindowKind::Logbook);  // it fills itself as it loads
        } else {
            window->DisplayData();
        }
    };
}

}  // namespace analysis::logbook::ui
