#pragma once
// The never shown window that holds the pop-up menus of the XY plot, 3D plot, histogram and bit
// indicator windows, and their handlers. Each handler acts on the current folder: it changes
// one of the folder's plot settings or a user option, or opens a dialog, and then redraws the
// folder's window of that kind through the main window's folder windows. The histogram's
// channel, scaling, parameter, colour and delete entries run the main window's current-axis
// entries of the same name, so they work as those do; its own entries (bins, Y scale, time
// axis, combined outings) are bound by the histogram window's family.
//
// The windows showing the menus take the holder from PopupMenus(main), set the check marks
// from the folder's settings when they load (setCheckMarks) and show a menu with showPopup.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <QWidget>

#include "analysis/mainwindow/action_table.h"
#include "analysis/mainwindow/folder_windows.h"

class QMenu;
class QPoint;

namespace platform::ui {
class ActionMenus;
}

namespace analysis::mainwindow::ui {

class frmMDIForm;
class MainWindowServices;

class frmPopupMenus : public QWidget {
    Q_OBJECT
public:
    explicit frmPopupMenus(frmMDIForm& main);

    ActionTable& actions() { return m_actions; }
    QMenu* popupMenu(std::string_view name) const;
    /// Shows one of the four menus at a screen point, with the entry its window makes the default
    /// (bold); returns when the menu closes.
    void showPopup(std::string_view menu, const QPoint& at);
    /// The check marks of a kind's menu from the current folder's settings and the user options.
    void setCheckMarks(WindowKind kind);

    // What a window family's handlers of its menu's entries do (a family binds its entries in
    // actions()).
    /// The channel pick list with a title: the chosen channel's setting text, none when cancelled.
    /// Where `stored` gives the setting the pick is for (as the store holds it now), the list
    /// shows its channel, following another program's save of it while it stands.
    std::optional<std::string> pickChannel(const std::string& title,
                                           std::function<std::optional<std::string>()> stored = {});
    /// A pick stored into a channel setting of the current folder's options (none: stored
    /// nowhere), saved as it is picked, then the kind's redraw.
    void pickInto(const std::string& title, std::string* setting, WindowKind kind);
    /// Inverts an entry's check mark and stores the new mark in a folder option of the current
    /// folder, saved at the click; No to the box leaves mark and option as they were.
    void toggleCheck(std::string_view entry, std::int16_t core::FolderOptions::*setting, WindowKind redraw);
    /// Redraws the current folder's window of a kind when it is open.
    void redraw(WindowKind kind);

private:
    void buildMenus();
    void bindHandlers();

    frmMDIForm& m_main;
    ActionTable m_actions;
    platform::ui::ActionMenus* m_menus = nullptr;
};

/// The main window's holder of the plot pop-up menus, made on first use.
frmPopupMenus& PopupMenus(frmMDIForm& main);
/// The same for a window family, which knows the main window by its services only.
frmPopupMenus& PopupMenus(MainWindowServices& main);

}  // namespace analysis::mainwindow::ui
