/*
 * Checks the window arrangements and the window list of a menu against a real, shown QMdiArea. The
 * fixture builds the area with its windows; the arrangement test calls arrangeWindows and compares
 * geometries, while the list test attaches a menu and emits aboutToShow by hand to have the list
 * filled without opening the menu. Both rely on the minimised window, which arranging leaves
 * minimised and choosing from the list restores.
 */
#include "platform/ui/window_menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

#include "tools/testsupport/gui_app.h"

namespace {

using platform::ui::WindowArrangement;

// An area with three ordinary windows, scattered, and one minimised window.
class WindowMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::guiApp();
        area = std::make_unique<QMdiArea>();  // once the application is made
        area->resize(600, 400);
        area->show();
        for (int i = 0; i < 3; ++i) {
            auto* w = area->addSubWindow(new QWidget);
            w->setWindowTitle(QStringLiteral("Monitor:%1").arg(i + 1));
            w->show();
            w->setGeometry(20 * i, 10 * i, 150 + i, 100 + i);
            windows.push_back(w);
        }
        icon = area->addSubWindow(new QWidget);
        icon->setWindowTitle(QStringLiteral("Memory"));
        icon->show();
        icon->showMinimized();
        // Minimising may take effect only after events are processed, and the tests depend on the
        // icon's height and state, so setup waits for it.
        ASSERT_TRUE(QTest::qWaitFor([this] { return icon->isMinimized(); }));
    }

    QRect view() const { return area->viewport()->rect(); }

    // Owns the subwindows too, so the raw pointers below are valid only while it lives.
    std::unique_ptr<QMdiArea> area;
    std::vector<QMdiSubWindow*> windows;
    QMdiSubWindow* icon = nullptr;
};

TEST_F(WindowMenuTest, TilesRowsOrColumnsAboveTheIconsAndLinesUpOnlyIcons) {
    const int iconTop = view().height() - icon->height();
    struct Case {
        WindowArrangement how;
        std::vector<QRect> expected;
    };
    const int w = view().width();
    // Edges are cut at thirds of the whole length, so rounding leaves no gap or overlap: with
    // iconTop 370 the rows start at 0, 123 and 246 and are 123, 123 and 124 high.
    const Case cases[] = {
        {WindowArrangement::TileHorizontal,
         {QRect(0, 0, w, iconTop / 3), QRect(0, iconTop / 3, w, iconTop * 2 / 3 - iconTop / 3),
          QRect(0, iconTop * 2 / 3, w, iconTop - iconTop * 2 / 3)}},
        {WindowArrangement::TileVertical,
         {QRect(0, 0, w / 3, iconTop), QRect(w / 3, 0, w * 2 / 3 - w / 3, iconTop),
          QRect(w * 2 / 3, 0, w - w * 2 / 3, iconTop)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        icon->move(200, 50);
        platform::ui::arrangeWindows(*area, c.how);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            EXPECT_EQ(windows[i]->geometry(), c.expected[i]) << i;
        }
        EXPECT_TRUE(icon->isMinimized());
        EXPECT_EQ(icon->geometry().topLeft(), QPoint(0, iconTop));
    }

    for (std::size_t i = 0; i < windows.size(); ++i) windows[i]->setGeometry(30, 20, 200, 100);
    icon->move(200, 50);
    platform::ui::arrangeWindows(*area, WindowArrangement::ArrangeIcons);
    EXPECT_EQ(icon->geometry().topLeft(), QPoint(0, iconTop));
    for (QMdiSubWindow* normal : windows) EXPECT_EQ(normal->geometry(), QRect(30, 20, 200, 100));
}

TEST_F(WindowMenuTest, ListsEveryWindowOnceAndActivatesTheChosenOne) {
    QMenu menu;
    menu.addAction(QStringLiteral("&Cascade"));
    platform::ui::attachWindowList(menu, *area);
    area->setActiveSubWindow(windows[1]);
    auto listed = [&menu] {
        QStringList texts;
        for (QAction* a : menu.actions()) {
            texts << (a->isChecked() ? "* " : "") + a->text();
        }
        return texts;
    };
    emit menu.aboutToShow();
    EXPECT_EQ(listed(),
              (QStringList{"&Cascade", "&1 Monitor:1", "* &2 Monitor:2", "&3 Monitor:3", "&4 Memory"}));

    emit menu.aboutToShow();  // opened again: the list is rebuilt, not added twice
    // Entry 0 is the menu's own Cascade, so 4 is the fourth window, the minimised one.
    menu.actions().at(4)->trigger();
    EXPECT_EQ(area->activeSubWindow(), icon);
    EXPECT_FALSE(icon->isMinimized());

    // Deleting a subwindow takes it out of the area; the rest are numbered again from 1, and the
    // check mark follows the window activated above.
    delete windows[0];
    emit menu.aboutToShow();
    EXPECT_EQ(listed(), (QStringList{"&Cascade", "&1 Monitor:2", "&2 Monitor:3", "* &3 Memory"}));
}

}  // namespace
