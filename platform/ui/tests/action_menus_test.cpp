// Menus, pop-up menus and a toolbar built from action rows: what the user sees follows the
// table, choosing an entry runs the table's command, and the table keeps the check marks.

#include "platform/ui/action_menus.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/action_table.h"
#include "tools/testsupport/gui_app.h"

namespace {

using platform::ActionKind;
using platform::ActionRow;
using platform::ActionTable;

std::vector<ActionRow> fixtureRows() {
    using K = ActionKind;
    std::vector<ActionRow> rows{
        {K::Menu, "mnuFile", "", "&File"},
        {K::Entry, "mnuOpen", "mnuFile", "&Open", "Ctrl+O"},
        {K::Entry, "mnuMark", "mnuFile", "&Mark"},
        {K::Separator, "mnuExtraSeparator", "mnuFile", {}},
        {K::Entry, "mnuExtra", "mnuFile", "E&xtra"},
        {K::Menu, "mnuMore", "mnuFile", "&More"},
        {K::Entry, "mnuLater", "mnuMore", "&Later"},
        {K::Menu, "mnuPopup", "", "Popup"},
        {K::Entry, "mnuPick", "mnuPopup", "&Pick"},
        {K::Separator, {}, "Bar", {}},
        {K::Button, "tbrOpen", "Bar", "Open"},
        {K::Button, "tbrNew", "Bar", "New"},
        {K::DropDownEntry, "New(1)", "tbrNew", "Sheet"},
        {K::DropDownEntry, "New(2)", "tbrNew", "Chart"},
    };
    rows[2].Checkable = true;
    rows[3].BasicHidden = true;
    rows[4].BasicHidden = true;
    rows[5].BasicOff = true;
    rows[7].Hidden = true;
    rows[10].Runs = "mnuOpen";
    return rows;
}

struct ActionMenusTest : ::testing::Test {
    void SetUp() override {
        test_support::guiApp();
        window = std::make_unique<QMainWindow>();
        menus = new platform::ui::ActionMenus(table, *window);
        menus->buildMenus(window->menuBar(), [](const ActionRow& row) { return !row.Hidden; });
        toolbar = window->addToolBar("Bar");
        menus->buildToolbar(*toolbar, "Bar", [](const ActionRow&) { return QIcon(); });
    }
    // The entries of a menu as the user reads them: "-" for a separator, hidden ones left out.
    static std::vector<std::string> shown(const QMenu& menu) {
        std::vector<std::string> texts;
        for (QAction* a : menu.actions()) {
            if (!a->isVisible()) continue;
            std::string text = a->isSeparator() ? "-" : a->text().toStdString();
            if (!a->shortcut().isEmpty()) text += "\t" + a->shortcut().toString().toStdString();
            if (!a->isSeparator() && !a->isEnabled()) text += " (disabled)";
            texts.push_back(text);
        }
        return texts;
    }

    std::vector<ActionRow> rows = fixtureRows();
    ActionTable table{rows};
    std::unique_ptr<QMainWindow> window;
    platform::ui::ActionMenus* menus = nullptr;
    QToolBar* toolbar = nullptr;
};

TEST_F(ActionMenusTest, MenusFollowTheTableAndItsBasicEdition) {
    ASSERT_EQ(window->menuBar()->actions().size(), 1);  // the pop-up menu stays off the bar
    EXPECT_EQ(window->menuBar()->actions().at(0)->text(), "&File");
    ASSERT_NE(menus->menu("mnuPopup"), nullptr);
    // Entries without a command show disabled until one is bound.
    EXPECT_EQ(shown(*menus->menu("mnuFile")),
              (std::vector<std::string>{"&Open\tCtrl+O (disabled)", "&Mark (disabled)", "-",
                                        "E&xtra (disabled)", "&More"}));
    for (const char* name : {"mnuOpen", "mnuMark", "mnuExtra", "mnuLater"}) table.bind(name, [] {});
    table.applyBasicEdition();
    EXPECT_EQ(shown(*menus->menu("mnuFile")),
              (std::vector<std::string>{"&Open\tCtrl+O", "&Mark", "&More (disabled)"}));
    EXPECT_FALSE(menus->action("mnuLater")->isEnabled());  // its menu cannot be opened
    table.setCaption("mnuOpen", "&Open File");
    table.setVisible("mnuExtra", true);
    EXPECT_EQ(shown(*menus->menu("mnuFile")),
              (std::vector<std::string>{"&Open File\tCtrl+O", "&Mark", "E&xtra", "&More (disabled)"}));
}

TEST_F(ActionMenusTest, ChoosingAnEntryRunsItsCommandAndTheTableKeepsTheMark) {
    int opened = 0;
    int marked = 0;
    table.bind("mnuOpen", [&] { ++opened; });
    table.bind("mnuMark", [&] { ++marked; });
    QAction* mark = menus->action("mnuMark");
    mark->trigger();
    EXPECT_EQ(marked, 1);
    EXPECT_FALSE(mark->isChecked());  // the command set no mark
    table.bind("mnuMark", [&] { table.setChecked("mnuMark", !table.isChecked("mnuMark")); });
    mark->trigger();
    EXPECT_TRUE(mark->isChecked());
    EXPECT_TRUE(table.isChecked("mnuMark"));

    // The toolbar button runs its entry's command, and the shortcut works with the menu closed.
    menus->action("tbrOpen")->trigger();
    EXPECT_EQ(opened, 1);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened, 2);
    table.setEnabled("mnuOpen", false);
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(opened, 2);

    // A menu's own command runs as it opens.
    int popups = 0;
    table.bind("mnuPopup", [&] { ++popups; });
    emit menus->menu("mnuPopup")->aboutToShow();
    EXPECT_EQ(popups, 1);
}

TEST_F(ActionMenusTest, AButtonWithEntriesInItGetsADropDownMenu) {
    QMenu* dropDown = menus->dropDown("tbrNew");
    ASSERT_NE(dropDown, nullptr);
    EXPECT_EQ(menus->dropDown("tbrOpen"), nullptr);
    EXPECT_EQ(shown(*dropDown), (std::vector<std::string>{"Sheet (disabled)", "Chart (disabled)"}));
    auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(menus->action("tbrNew")));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    // The entries can be chosen once the button itself has a command.
    int chosen = 0;
    table.bind("New(2)", [&] { chosen = 2; });
    menus->action("New(2)")->trigger();
    EXPECT_EQ(chosen, 0);
    table.bind("tbrNew", [&] { chosen = 1; });
    menus->action("New(2)")->trigger();
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(toolbar->actions().size(), 3);  // a separator and two buttons
}

}  // namespace
