/*
 * Arranges the sub-windows of a QMdiArea and lists them in a menu. Cascading is left to Qt, while
 * tiling first lines up the minimised windows and then divides the height left above them. The
 * menu list is rebuilt each time the menu is about to show, so nothing has to follow windows that
 * open, close or change title in between.
 */
#include "platform/ui/window_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace platform::ui {

namespace {

// Lines the minimised windows up along the bottom, left to right, a row above the last when
// one is full; the top of the highest row (the area's height when there are none).
int lineUpIcons(QMdiArea& area) {
    const QSize size = area.viewport()->size();
    int x = 0;
    int bottom = size.height();
    int top = size.height();
    int rowHeight = 0;
    for (QMdiSubWindow* w : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized()) continue;
        const QSize icon = w->size();
        // In an area 500 wide, icons 200 wide go to 0 and 200; the third would end at 600, so it
        // starts a new row. The test for x > 0 keeps an icon wider than the area from leaving an
        // empty row.
        if (x > 0 && x + icon.width() > size.width()) {
            x = 0;
            // The next row sits above the tallest icon of the full one.
            bottom -= rowHeight;
            rowHeight = 0;
        }
        w->move(x, bottom - icon.height());
        x += icon.width();
        rowHeight = std::max(rowHeight, icon.height());
        top = std::min(top, bottom - icon.height());
    }
    return top;
}

void tile(QMdiArea& area, bool rows) {
    const int height = lineUpIcons(area);
    const int width = area.viewport()->width();
    std::vector<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!w->isMinimized() && w->isVisible()) windows.push_back(w);
    }
    // With no windows to tile the loop does not run, so nothing is divided by zero.
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[static_cast<std::size_t>(i)];
        // Left maximised, the window would go on covering the other tiles.
        if (w->isMaximized()) w->showNormal();
        // Each edge at its share of the length, so the last window takes the remainder.
        if (rows) {
            // A height of 100 for three windows gives tops 0, 33 and 66 and heights 33, 33 and 34;
            // each tile ends where the next begins, without gap or overlap.
            const int top = height * i / n;
            w->setGeometry(0, top, width, height * (i + 1) / n - top);
        } else {
            const int left = width * i / n;
            w->setGeometry(left, 0, width * (i + 1) / n - left, height);
        }
    }
}

}  // namespace

void arrangeWindows(QMdiArea& area, WindowArrangement how) {
    switch (how) {
    case WindowArrangement::Cascade: area.cascadeSubWindows(); break;
    case WindowArrangement::TileHorizontal: tile(area, true); break;
    case WindowArrangement::TileVertical: tile(area, false); break;
    case WindowArrangement::ArrangeIcons: lineUpIcons(area); break;
    }
}

void attachWindowList(QMenu& menu, QMdiArea& area) {
    // The menu owns the group, and the group is the context of the connections, so they end with
    // the menu.
    auto* entries = new QActionGroup(&menu);
    entries->setExclusive(true);
    QPointer<QMdiArea> target(&area);
    QObject::connect(&menu, &QMenu::aboutToShow, entries, [&menu, entries, target] {
        // actions() returns a copy of the list, so deleting entries, which also takes them out of
        // the group, does not disturb the loop.
        for (QAction* old : entries->actions()) {
            menu.removeAction(old);
            delete old;
        }
        if (!target) return;
        int number = 0;
        for (QMdiSubWindow* w : target->subWindowList(QMdiArea::CreationOrder)) {
            if (!w->isVisible() && !w->isMinimized()) continue;
            // Having the group as parent also makes the entry a member of it, which is how the
            // next rebuild finds it. The title is filled in last, so a "%1" within it stays as
            // text.
            auto* entry = new QAction(QStringLiteral("&%1 %2").arg(++number).arg(w->windowTitle()), entries);
            entry->setCheckable(true);
            entry->setChecked(w == target->activeSubWindow());
            // The window may be gone by the time its entry is chosen, so it is held by a pointer
            // that turns null.
            QPointer<QMdiSubWindow> window(w);
            QObject::connect(entry, &QAction::triggered, entries, [target, window] {
                if (!target || !window) return;
                if (window->isMinimized()) window->showNormal();
                target->setActiveSubWindow(window);
            });
            menu.addAction(entry);
        }
    });
}

}  // namespace platform::ui
