#include "analysis/dash/ui/dash_windows.h"

#include <string>

#include <QColorDialog>
#include <QMdiSubWindow>
#include <QPointer>
#include <QShowEvent>

#include "analysis/dash/ui/frmBitIndicator.h"
#include "analysis/dash/ui/frmBitSetup.h"
#include "analysis/mainwindow/ui/folder_settings_set.h"
#include "analysis/dash/ui/frmDataDisplay.h"
#include "analysis/dash/ui/frmVirtualDash.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "platform/ui/colour.h"

namespace analysis::dash {

namespace {

using mainwindow::WindowKind;
using mainwindow::ui::MainWindowServices;

class IndicatorWindow final : public frmBitIndicator, public mainwindow::ui::FolderWindow {
public:
    IndicatorWindow(MainWindowServices& main, BitIndicatorCalls calls)
        : frmBitIndicator(main.session(), std::move(calls)) {}

    void Redraw() override { DrawIndicators(); }
    void CursorMoved() override { DrawIndicators(); }

protected:
    void showEvent(QShowEvent* event) override {
        // Shown again after its frame was closed, the window builds its lamps anew.
        if (!event->spontaneous()) LoadDataLabels();
        frmBitIndicator::showEvent(event);
    }
};

class NumericWindow final : public frmDataDisplay, public mainwindow::ui::FolderWindow {
public:
    explicit NumericWindow(MainWindowServices& main) : frmDataDisplay(main.plotContext()) {}

    void Redraw() override { DoDataDisplay(); }
    void CursorMoved() override { DoDataCursor(); }
};

void closeIndicatorWindow(MainWindowServices& main) {
    QWidget* window = main.folderWindow(WindowKind::Indicator);
    if (!window || !main.windows().isOpen(WindowKind::Indicator)) return;
    // The window's frame closes it, which marks the layout closed.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        frame->close();
    } else {
        window->close();
    }
}

std::int32_t chooseColour(MainWindowServices& main, std::int32_t colour) {
    mainwindow::ReentryGuard::Scope busy(main.guard());
    const QColor chosen = QColorDialog::getColor(platform::ui::toQColor(colour), main.mainWidget());
    return chosen.isValid() ? platform::ui::fromQColor(chosen) : colour;
}

// The indicator menu's entries act on the current folder's window.
void bindIndicatorMenu(MainWindowServices& main) {
    auto& popups = mainwindow::ui::PopupMenus(main);
    mainwindow::ActionTable& a = popups.actions();
    a.bind("mnuSelectChannel", [&main, &popups] {
        // Saved as picked, the list following another program's save of the channel until then.
        popups.pickInto("Select Channel", &main.session().currentFolder().Options.IndicatorChannel,
                        WindowKind::Indicator);
    });
    a.bind("mnuBitSettings", [&main] { ShowBitSettings(main); });
    a.bind("mnuClose", [&main] { closeIndicatorWindow(main); });
}

}  // namespace

void registerDashWindows(MainWindowServices& main) {
    main.registerWindowKind(WindowKind::Indicator, [&main](mainwindow::FolderHost&, int) -> QWidget* {
        bindIndicatorMenu(main);
        BitIndicatorCalls calls;
        calls.ShowMenu = [&main](const QPoint& at) {
            mainwindow::ui::PopupMenus(main).showPopup("mnuIndicators", at);
        };
        calls.ChannelButton = [&main] { ShowBitSettings(main); };
        calls.MouseOver = [&main] { main.plotContext().globals.ActiveWindowType = plot::kBitIndicator; };
        return new IndicatorWindow(main, std::move(calls));
    });
    main.registerWindowKind(WindowKind::Numeric, [&main](mainwindow::FolderHost&, int) -> QWidget* {
        return new NumericWindow(main);
    });
}

void ShowBitSettings(MainWindowServices& main) {
    {
        mainwindow::ReentryGuard::Scope busy(main.guard());
        auto& popups = mainwindow::ui::PopupMenus(main);
        // The dialog shows the indicator as the settings hold it as it opens. What the user
        // confirmed in it (the channel, the bit editor's OK, the set-up's OK) is saved as it
        // closes, and the folder takes it once saved.
        core::AnalysisSession& session = main.session();
        const int n = session.CurrentFolder;
        mainwindow::ui::FolderSettingsSet saved(main.settings(), n, session.currentFolder());
        core::FolderRecord set = saved.shown();
        frmBitSetup dialog(
            set.Options, [&popups](const std::string& title) { return popups.pickChannel(title); },
            [&main](std::int32_t colour) { return chooseColour(main, colour); }, main.mainWidget());
        dialog.userSet = [&saved](const std::string& setting) { saved.edited(setting); };
        // Another program's save of the indicator shows while the dialog stands.
        saved.followWith(main.fileFollow(), &dialog,
                         [&dialog](const core::FolderRecord& shown) { dialog.follow(shown.Options); });
        dialog.exec();
        // The indicator as the dialog leaves it, over the other settings as last followed.
        core::FolderRecord indicator = saved.shown();
        indicator.Options.IndicatorChannel = set.Options.IndicatorChannel;
        indicator.Options.Indicators = set.Options.Indicators;
        if (saved.save(indicator, "the indicator set up here", "Bit Indicators")) {
            core::FolderOptions& options = session.Folders[static_cast<std::size_t>(n)].Options;
            options.IndicatorChannel = indicator.Options.IndicatorChannel;
            options.Indicators = indicator.Options.Indicators;
            saved.held(session.Folders[static_cast<std::size_t>(n)]);
        }
    }
    // OK or Cancel alike: the window is built again from the settings as they now stand.
    if (!main.windows().isOpen(WindowKind::Indicator)) return;
    closeIndicatorWindow(main);
    main.openFolderWindow(WindowKind::Indicator);
}

frmVirtualDash& ShowVirtualDash(MainWindowServices& main) {
    auto* dash = main.mainWidget()->findChild<frmVirtualDash*>("frmVirtualDash", Qt::FindDirectChildrenOnly);
    if (!dash) {
        dash = new frmVirtualDash(main.session(), main.mainWidget());
        dash->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<frmVirtualDash> open(dash);
        main.cursorMoved = [open] {
            if (open) open->UpdateGauges();
        };
    }
    dash->show();
    dash->raise();
    dash->UpdateGauges();
    return *dash;
}

}  // namespace analysis::dash
