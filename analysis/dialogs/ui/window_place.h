#pragma once
// The place of the dialogs' own windows in their window layout records (twips). They take it
// back through the main window's one routine (restorePlace).

#include <QMdiSubWindow>
#include <QWidget>

#include "analysis/mainwindow/ui/workspace_place.h"
#include "analysis/mainwindow/window_layout.h"
#include "platform/ui/twips.h"

namespace analysis::dialogs::ui {

using mainwindow::ui::restorePlace;

/// The window whose place is kept: the child window frame around a form shown in the main
/// window's area, else the form itself.
inline QWidget& placedWindow(QWidget& w) {
    auto* frame = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    return frame ? *static_cast<QWidget*>(frame) : w;
}

/// Records a closing window: position and size only while it is normal and the user moved or
/// resized it (a window left where it was placed keeps the record as it was, to the twip), its
/// state always.
inline void recordPlace(const QWidget& w, mainwindow::WindowLayout& l) {
    const Qt::WindowStates state = w.windowState();
    if (state == Qt::WindowNoState && !mainwindow::ui::keepsAskedPlace(w)) {
        l.Top = platform::ui::pixelsToTwips(w.geometry().top());
        l.Left = platform::ui::pixelsToTwips(w.geometry().left());
        l.Width = platform::ui::pixelsToTwips(w.geometry().width());
        l.Height = platform::ui::pixelsToTwips(w.geometry().height());
    }
    l.State = state.testFlag(Qt::WindowMaximized) ? 2 : state.testFlag(Qt::WindowMinimized) ? 1 : 0;
}

}  // namespace analysis::dialogs::ui
