/*
 * Drives the two dialogs as a user would, with simulated keys and clicks, then reads back what
 * they hand their caller. Each test calls guiApp() before it builds a form, since Qt widgets need
 * an application object. Child widgets are looked up by object name, so renaming one in a form
 * breaks these tests. Accepted() tells an OK from a cancel, and the other accessors are read after
 * the form has reacted.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "platform/ui/message_box.h"
#include "shared/ui/frmChlExport.h"
#include "shared/ui/frmNewConst.h"
#include "tools/testsupport/gui_app.h"

namespace {

using shared::ui::frmChlExport;
using shared::ui::frmNewConst;

TEST(FrmNewConst, NamesAreCheckedAndTextsReturnAsTyped) {
    test_support::guiApp();
    // "M  " is three characters long yet refused as too short, so trailing blanks do not count
    // towards the minimum of 2, while "Mass " is accepted and comes back with its blank.
    struct Case {
        const char* name;
        bool accepted;
        const char* message;
    } cases[] = {
        {"Mass ", true, nullptr},
        {"M  ", false, "Constant names must be at least 2 characters"},
        {"a;b", false, "Illegal character in channel name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the message counts below belong to that case alone.
        platform::ui::ScopedMessageHandler messages;
        frmNewConst form("New", "");
        form.show();
        auto* name = form.findChild<QLineEdit*>("txtName");
        auto* value = form.findChild<QLineEdit*>("txtLink");
        EXPECT_EQ(name->selectedText(), "New");
        name->setText(c.name);
        value->setText(" 2.5 ");
        QTest::keyClick(value, Qt::Key_Return);
        EXPECT_EQ(form.Accepted(), c.accepted);
        EXPECT_EQ(form.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_EQ(form.Name(), c.name);
            EXPECT_EQ(form.Value(), " 2.5 ");
            EXPECT_TRUE(messages.requests().empty());
        } else {
            // A refused name leaves Name() at the constructor's text, not at what the box shows.
            EXPECT_EQ(form.Name(), "New");
            ASSERT_EQ(messages.requests().size(), 1u);
            EXPECT_EQ(messages.requests()[0].text, c.message);
        }
    }
}

TEST(FrmNewConst, EscapeKeepsTheCallersTexts) {
    test_support::guiApp();
    frmNewConst form("Gain", "App|T!I");
    form.show();
    EXPECT_EQ(form.findChild<QLineEdit*>("txtLink")->text(), "App|T!I");
    form.findChild<QLineEdit*>("txtName")->setText("Other");
    QTest::keyClick(form.findChild<QLineEdit*>("txtName"), Qt::Key_Escape);
    EXPECT_FALSE(form.Accepted());
    EXPECT_EQ(form.Name(), "Gain");
}

TEST(FrmChlExport, TypedPrefixNarrowsAndOkReturnsPositionsInListOrder) {
    test_support::guiApp();
    frmChlExport form({"Speed_Front   ", "RPM", "speed_rear", "Sp"});
    form.show();
    auto* list = form.findChild<QListWidget*>("lstChannels");
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), "Speed_Front");
    const auto rows = [list] {
        QStringList texts;
        for (int r = 0; r < list->count(); ++r) texts << list->item(r)->text();
        return texts;
    };
    // The prefix matches without regard to case; "Sp" drops out because it is shorter than "spe".
    QTest::keyClicks(list, "spe");
    EXPECT_EQ(rows(), (QStringList{"Speed_Front", "speed_rear"}));
    QTest::keyClicks(list, "ed");
    QTest::keyClick(list, Qt::Key_Underscore, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_R);
    EXPECT_EQ(rows(), (QStringList{"speed_rear"}));
    // Takes the "r" off again, leaving "speed_", which both names match; a 5 added to that would
    // match neither.
    QTest::keyClick(list, Qt::Key_Backspace);
    QTest::keyClick(list, Qt::Key_5);  // digits are not typed into the prefix
    EXPECT_EQ(rows(), (QStringList{"Speed_Front", "speed_rear"}));
    // Selected bottom row first, yet Selection() is ascending. It gives positions in the
    // constructor's list: row 1 of the narrowed list is "speed_rear", position 2 there.
    list->item(1)->setSelected(true);
    list->item(0)->setSelected(true);
    QTest::mouseClick(form.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(form.Accepted());
    EXPECT_EQ(form.Selection(), (std::vector<int>{0, 2}));
}

TEST(FrmChlExport, OkWithNothingChosenAndEscapeReturnWithoutOk) {
    test_support::guiApp();
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        frmChlExport form({"A1", "B2"});
        form.show();
        auto* list = form.findChild<QListWidget*>("lstChannels");
        if (escape) {
            // A row is selected first, so the empty Selection() below shows that Escape discards a
            // choice.
            list->item(0)->setSelected(true);
            QTest::keyClick(list, Qt::Key_Escape);
        } else {
            QTest::mouseClick(form.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        }
        EXPECT_FALSE(form.Accepted());
        EXPECT_TRUE(form.Selection().empty());
        EXPECT_FALSE(form.isVisible());
    }
}

}  // namespace
