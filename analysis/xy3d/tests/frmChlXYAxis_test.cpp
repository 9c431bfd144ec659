// The XY axis channel dialog offscreen: its list of the current outing's channels, OK, a double
// click and Enter hand back the channel index; Cancel, Escape and the close box hand back -1.

#include "analysis/xy3d/ui/frmChlXYAxis.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/core/cp1252.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/gui_app.h"

namespace analysis::xy3d::ui {
namespace {

using test_support::child;

// Provides a session whose current outing is number 2 of folder 0, with channels A, B and C. The
// channels are added to that outing alone, so a dialog that ignored CurrentOuting would not list
// them.
class ChlXYAxisTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Qt needs its application object before any widget is created.
        test_support::guiApp();
        session.CurrentFolder = 0;
        session.CurrentOuting = 2;
        core::OutingRecord& outing = session.Folders[0].Outings[2];
        outing.Loaded = core::kTrue;
        for (const char* name : {"A", "B", "C"}) {
            core::ChannelRecord record;
            platform::storeText(record.ChannelName, name);  // blank-padded to 32 characters
            outing.Channels.push_back(record);
        }
        // The record keeps the count beside the list, so the two have to be set together.
        outing.ChannelCount = 3;
    }
    /// Shows the dialog modally; `act` runs on it once it is up.
    std::int16_t pick(const std::function<void(frmChlXYAxis&)>& act) {
        frmChlXYAxis dialog(session, "Pick an X", nullptr);
        // exec blocks until the dialog closes, so the action is queued beforehand and runs once
        // exec's event loop is turning.
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        // A way that fails to close the dialog fails the case rather than waiting for ever.
        QTimer::singleShot(5000, &dialog, [&] {
            ADD_FAILURE() << "the dialog stayed open";
            dialog.done(QDialog::Rejected);
        });
        // Both timers have the dialog as their context. When it is destroyed at the end of pick, a
        // pending five-second timer goes with it and cannot fail a later case.
        dialog.exec();
        return dialog.chosenChannel();
    }
    core::AnalysisSession session;
};

TEST_F(ChlXYAxisTest, ListsTheChannelsWithTheFirstChosenUnderTheOpenersCaption) {
    frmChlXYAxis dialog(session, "Pick an X", nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pick an X"));
    auto* list = child<QListWidget>(dialog, "lstChannel");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("A")) << "no trailing blanks";
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("C"));
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(child<QLabel>(dialog, "lblChannels")->text(), QStringLiteral("A&vailable Channels :"));
    EXPECT_EQ(dialog.chosenChannel(), -1) << "no result until OK";
}

TEST_F(ChlXYAxisTest, EachWayOfClosingHandsBackItsIndex) {
    struct Case {
        const char* name;
        std::function<void(frmChlXYAxis&)> act;
        std::int16_t chosen;
    };
    const Case cases[] = {
        {"OK on the first", [](frmChlXYAxis& d) { child<QPushButton>(d, "cmdOK")->click(); }, 0},
        {"double click on C",
         [](frmChlXYAxis& d) {
             auto* list = child<QListWidget>(d, "lstChannel");
             // Emitting the signal directly avoids depending on where the row lies on an offscreen
             // list. Row 2 is C, hence index 2.
             emit list->itemDoubleClicked(list->item(2));
         },
         2},
        {"Enter on B",
         [](frmChlXYAxis& d) {
             auto* list = child<QListWidget>(d, "lstChannel");
             list->setCurrentRow(1);
             // The key goes to the list rather than the dialog, so the case also covers Enter
             // getting from the list to the dialog's acceptance.
             QTest::keyClick(list, Qt::Key_Return);
         },
         1},
        {"Cancel", [](frmChlXYAxis& d) { child<QPushButton>(d, "cmdCancel")->click(); }, -1},
        {"Escape",
         [](frmChlXYAxis& d) { QTest::keyClick(child<QListWidget>(d, "lstChannel"), Qt::Key_Escape); }, -1},
        {"the close box", [](frmChlXYAxis& d) { d.close(); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case opens a fresh dialog on the same session, so no choice carries over from the
        // case before.
        EXPECT_EQ(pick(c.act), c.chosen);
    }
}

TEST_F(ChlXYAxisTest, AnOutingWithoutChannelsGivesNothingToChoose) {
    session.Folders[0].Outings[2].Channels.clear();
    session.Folders[0].Outings[2].ChannelCount = 0;
    // OK on an empty list must still close the dialog, or the time limit in pick fails the test;
    // with no row to choose the result stays -1.
    EXPECT_EQ(pick([](frmChlXYAxis& d) { child<QPushButton>(d, "cmdOK")->click(); }), -1);
}

}  // namespace
}  // namespace analysis::xy3d::ui
