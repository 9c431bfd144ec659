/*
 * Registers a factory with the main window that builds the 3D plot window and ties it to the
 * shared pop-up menu and the stored layout. Each run of the factory binds the menu handlers,
 * creates the window, sets the check marks and captions from the current folder, and restores the
 * divider. After that the window calls back through showMenu and dividerChanged.
 */
#include "analysis/xy3d/plot3d/ui/plot3d_window.h"

#include <QCursor>
#include <QWidget>

#include <array>
#include <string>

#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/xy3d/plot3d/ui/frmPlot3D.h"
#include "platform/core/cp1252.h"

namespace analysis::plot3d {

namespace {

using mainwindow::WindowKind;
using mainwindow::ui::frmPopupMenus;
using mainwindow::ui::MainWindowServices;

class Plot3DWindow final : public frmPlot3D, public mainwindow::ui::FolderWindow {
public:
    explicit Plot3DWindow(MainWindowServices& main) : frmPlot3D(main.plotContext(), main.axisStepCalls()) {}

    void Redraw() override { Draw3DPlot(); }
    bool redrawsAtItsShownSize() const override { return true; }
};

// Returns pointers into the given options, so the same lookup serves to read a channel name for a
// caption and to let a pick overwrite it. They are valid only as long as those options.
std::array<std::string*, 3> axisSettings(core::FolderOptions& options) {
    return {&options.AxisX3DChannel, &options.AxisY3DChannel, &options.AxisZ3DChannel};
}

std::string axisEntry(int axis) { return "mnuAxes(" + std::to_string(axis) + ")"; }

}  // namespace

void bindPlot3DMenu(MainWindowServices& main, frmPopupMenus& popups) {
    mainwindow::ActionTable& actions = popups.actions();
    for (int axis = 0; axis < 3; ++axis) {
        // The folder is looked up when the entry is chosen, not when it is bound, so a pick goes
        // to the folder that is current by then. The axis is captured by value because the loop
        // variable is gone by that time.
        actions.bind(axisEntry(axis), [&main, &popups, axis] {
            popups.pickInto("Select 3D Axis", axisSettings(main.session().currentFolder().Options)[axis],
                            WindowKind::Plot3D);
        });
    }
    struct Switch {
        const char* Entry;
        std::int16_t core::FolderOptions::*Setting;
    };
    static constexpr Switch kSwitches[] = {
        {"mnuGridLines", &core::FolderOptions::GridLines},
        {"mnuPaintGrid", &core::FolderOptions::PaintGrid},
        {"mnuActiveSlice", &core::FolderOptions::ActiveSlice},
        {"mnu3DConnect", &core::FolderOptions::Connected3D},
    };
    for (const Switch& s : kSwitches) {
        actions.bind(s.Entry,
                     [&main, &popups, s] { popups.toggleCheck(s.Entry, s.Setting, WindowKind::Plot3D); });
    }
}

void setPlot3DMenu(MainWindowServices& main, frmPopupMenus& popups) {
    core::FolderOptions& options = main.session().currentFolder().Options;
    mainwindow::ActionTable& actions = popups.actions();
    actions.setChecked("mnu3DConnect", options.Connected3D != 0);
    actions.setChecked("mnuGridLines", options.GridLines != 0);
    actions.setChecked("mnuPaintGrid", options.PaintGrid != 0);
    actions.setChecked("mnuActiveSlice", options.ActiveSlice != 0);
    static constexpr const char* kAxes[] = {"X - Axis (", "Y - Axis (", "Z - Axis ("};
    for (int axis = 0; axis < 3; ++axis) {
        actions.setCaption(
            axisEntry(axis),
            kAxes[axis] + std::string(platform::trimRight(*axisSettings(options)[axis])) + ")");
    }
}

void registerPlot3DWindow(MainWindowServices& main) {
    main.registerWindowKind(WindowKind::Plot3D, [&main](mainwindow::FolderHost&, int) -> QWidget* {
        frmPopupMenus& popups = mainwindow::ui::PopupMenus(main);
        bindPlot3DMenu(main, popups);
        auto* window = new Plot3DWindow(main);
        setPlot3DMenu(main, popups);
        window->showMenu = [&popups] { popups.showPopup("mnu3DPlot", QCursor::pos()); };
        mainwindow::WindowLayout& layout = main.windows().layout(WindowKind::Plot3D);
        window->setHDivider(layout.hDivider);
        // Holds a reference to the layout record, which must therefore outlive the window; the
        // next window of this kind starts from the share written here.
        window->dividerChanged = [&layout](float divider) { layout.hDivider = divider; };
        return window;
    });
}

}  // namespace analysis::plot3d
