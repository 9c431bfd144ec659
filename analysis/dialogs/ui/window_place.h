#pragma once
// The place of the dialogs' own windows in their window layout records (twips).

#include <QMdiSubWindow>
#include <QWidget>

#include "analysis/mainwindow/window_layout.h"
#include "platform/ui/twips.h"
#include "shared/ui/form_util.h"

namespace analysis::dialogs::ui {

/// Puts a window where its record says: normal position and size, then its state.
inline void restorePlace(QWidget& w, const mainwindow::WindowLayout& l) {
    w.setGeometry(shared::ui::px(l.Left), shared::ui::px(l.Top), shared::ui::px(l.Width),
                  shared::ui::px(l.Height));
    if (l.State == 2) w.setWindowState(Qt::WindowMaximized);
}

/// The window whose place is kept: the child window frame around a form shown in the main
/// window's area, else the form itself.
inline QWidget& placedWindow(QWidget& w) {
    auto* frame = qobject_cast<QMdiSubWindow*>(w.parentWidget());
    return frame ? *static_cast<QWidget*>(frame) : w;
}

/// Records a closing window: position and size only while it is normal, its state always.
inline void recordPlace(const QWidget& w, mainwindow::WindowLayout& l) {
    const Qt::WindowStates state = w.windowState();
    if (state == Qt::WindowNoState) {
        l.Top = platform::ui::pixelsToTwips(w.geometry().top());
        l.Left = platform::ui::pixelsToTwips(w.geometry().left());
        l.Width = platform::ui::pixelsToTwips(w.geometry().width());
        l.Height = platform::ui::pixelsToTwips(w.geometry().height());
    }
    l.State = state.testFlag(Qt::WindowMaximized) ? 2 : state.testFlag(Qt::WindowMinimized) ? 1 : 0;
}

}  // namespace analysis::dialogs::ui
