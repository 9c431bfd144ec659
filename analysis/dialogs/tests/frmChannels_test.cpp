// The pick lists: typing narrows them, a pick hands back the entry's number, and every way of
// closing without a pick hands back -1.

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "analysis/dialogs/ui/frmChannels.h"
#include "dialog_fixture.h"
#include "tools/testsupport/gui_app.h"

namespace analysis::dialogs::ui {
namespace {

class PickLists : public test::DialogFixture {
protected:
    void SetUp() override {
        test_support::guiApp();
        DialogFixture::SetUp();
        ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
    }
    static QListWidget* list(const QDialog& d) { return d.findChild<QListWidget*>("lstChannels"); }
};

TEST_F(PickLists, TypingNarrowsTheChannelsAndEnterPicksTheCurrentOne) {
    frmChannels d(host.m_session, "Select Channel");
    d.show();
    EXPECT_EQ(d.windowTitle(), "Select Channel");
    EXPECT_EQ(list(d)->count(), outing().ChannelCount);
    QTest::keyClicks(list(d), "oil");
    QTest::keyClick(list(d), Qt::Key_3);  // digits do not filter
    EXPECT_EQ(d.filterText(), "OIL");
    ASSERT_EQ(list(d)->count(), 2);
    list(d)->setCurrentRow(1);
    QTest::keyClick(list(d), Qt::Key_Return);
    EXPECT_EQ(d.dialogChannel(), 2);
}

TEST_F(PickLists, EveryCloseWithoutAPickHandsBackMinusOne) {
    for (int way = 0; way < 7; ++way) {
        SCOPED_TRACE(way);
        frmChannels d(host.m_session, "Select New X Axis");
        d.show();
        if (way == 0) d.findChild<QPushButton*>("cmdCancel")->click();
        if (way == 1) QTest::keyClick(list(d), Qt::Key_Escape);
        if (way == 2) d.close();
        if (way == 3) {  // OK while a filter has emptied the list
            QTest::keyClicks(list(d), "QQ");
            ASSERT_EQ(list(d)->count(), 0);
            d.findChild<QPushButton*>("cmdOK")->click();
        }
        // OK or Return over the list as it opened chooses nothing, the focus passed through it too.
        if (way == 4) d.findChild<QPushButton*>("cmdOK")->click();
        if (way == 5) QTest::keyClick(list(d), Qt::Key_Return);
        if (way == 6) {
            // The list, OK and Cancel in turn, then the list again.
            for (int k = 0; k < 3; ++k) QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(d.focusWidget(), list(d));
            QTest::keyClick(list(d), Qt::Key_Return);
        }
        EXPECT_EQ(d.dialogChannel(), -1);
        EXPECT_FALSE(d.isVisible());
    }
}

}  // namespace
}  // namespace analysis::dialogs::ui
