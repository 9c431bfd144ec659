// The options dialog: controls start from the options, OK copies them back, Cancel keeps them.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include "analysis/mainwindow/ui/frmOptions.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/user_input.h"

namespace analysis::mainwindow::ui {
namespace {

using test_support::child;

// The constructor of frmOptions reads the session, so a test sets its options before it builds the
// dialog. Googletest makes a new fixture for each test, so no change leaks into the next one.
class OptionsDialogTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget exists, and the tests build their
    // dialogs only after this.
    void SetUp() override { test_support::guiApp(); }
    core::AnalysisSession session;
};

TEST_F(OptionsDialogTest, ACustomSchemeEnablesItsFrameAndAnotherChoiceKeepsTheCustomColours) {
    session.Options.ColorTheme = 2;
    // Differs from the default 0xFFFFFF, so the last check can tell a kept colour from a reset
    // one.
    session.Options.CustomBackground = 0x123456;
    frmOptions d(session);
    auto* scheme = child<QComboBox>(d, "cboScheme");
    EXPECT_EQ(scheme->currentIndex(), 2);
    EXPECT_TRUE(child<QGroupBox>(d, "fraCustom")->isEnabled());
    scheme->setCurrentIndex(1);
    EXPECT_FALSE(child<QGroupBox>(d, "fraCustom")->isEnabled());
    d.cmdOK_Click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(session.Options.ColorTheme, 1);
    EXPECT_EQ(session.Options.CustomBackground, 0x123456);
}

TEST_F(OptionsDialogTest, MaskLapBeaconsIsTheInvertedProcessBeacon) {
    // The row says mask while the session says process, so the value flips both ways: false here
    // shows as checked, and unchecking it stores true at OK.
    session.ProcessBeacon = false;
    frmOptions d(session);
    auto* list = child<QListWidget>(d, "lstOptions");
    // Stops the test when rows are missing, since item() returns null past the end and the next
    // lines dereference it.
    ASSERT_EQ(list->count(), 13);
    EXPECT_EQ(list->item(4)->text(), "Mask Lap Beacons");
    EXPECT_EQ(list->item(4)->checkState(), Qt::Checked);
    list->item(4)->setCheckState(Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Unchecked);  // "Show Horizonal Grid"
    d.cmdOK_Click();
    EXPECT_TRUE(session.ProcessBeacon);
    EXPECT_EQ(session.Options.HorizontalGrid, core::kFalse);
}

TEST_F(OptionsDialogTest, MarginsOutsideTheirRangeComeBackWhenTheBoxLosesTheFocus) {
    session.Options.PrintLeftLegend = 750;
    frmOptions d(session);
    auto* left = child<QLineEdit>(d, "txtMargins0");
    struct Case {
        const char* typed;
        const char* shown;
    };
    // 5000 is accepted and 5001 is not, so the upper limit is inclusive; 100 passes and 50 fails.
    // The 5001 case follows an accepted 5000 yet shows 750, so the fallback is the margin from the
    // options, not the last good text.
    for (const Case& c : {Case{"50", "750"}, Case{"5000", "5000"}, Case{"5001", "750"}, Case{"100", "100"},
                          Case{"-300", "750"}, Case{"abc", "750"}}) {
        SCOPED_TRACE(c.typed);
        left->setText(c.typed);
        // setText moves no focus, so the handler is called directly; 0 selects txtMargins0.
        d.txtMargins_LostFocus(0);
        EXPECT_EQ(left->text(), c.shown);
    }
}

TEST_F(OptionsDialogTest, OkRoundsMarginsHalvesToEvenAndKeepsTheChoices) {
    session.Options.ZoomPercent = 50;
    frmOptions d(session);
    EXPECT_EQ(child<QComboBox>(d, "cboZoom")->currentText(), "50");
    // Both halves are needed: 1234.5 goes down to 1234 and 1235.5 goes up to 1236. Truncation
    // would give 1235 for the second, and rounding halves up would give 1235 for the first.
    test_support::typeOver(child<QLineEdit>(d, "txtMargins1"), "1234.5");
    test_support::typeOver(child<QLineEdit>(d, "txtMargins2"), "1235.5");
    // Indexes count from zero and the legend count from one, so index 9 is stored as 10.
    child<QComboBox>(d, "cboLegend")->setCurrentIndex(9);
    d.cmdOK_Click();
    EXPECT_EQ(session.Options.PrintRightLegend, 1234);
    EXPECT_EQ(session.Options.PrintTopLegend, 1236);
    EXPECT_EQ(session.Options.ZoomPercent, 50.0f);
    EXPECT_EQ(session.Options.PrintLegendCount, 10);
}

TEST_F(OptionsDialogTest, CancelAfterPickingColoursChangesNothing) {
    session.Options.PrintGridColor = 0x0000FF;
    frmOptions d(session);
    // Stands in for the colour picker and returns the same colour whatever it is offered, one that
    // differs from both values checked below.
    d.GetPaletteColor = [](std::int32_t) { return 0x00FF00; };
    d.Command1_Click(0);
    d.cmdColor_Click();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(session.Options.PrintGridColor, 0x0000FF);
    EXPECT_EQ(session.Options.CustomBackground, 0xFFFFFF);
}

TEST_F(OptionsDialogTest, CtrlTabMovesOnAndWrapsToTheFirstTab) {
    frmOptions d(session);
    auto* tabs = child<QTabBar>(d, "tbsOptions");
    // The last of the four tabs, so a single step has to wrap.
    tabs->setCurrentIndex(3);
    QTest::keyClick(&d, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);
}

TEST_F(OptionsDialogTest, TheFloppyFolderIsTypedOrChosenAndHandedBackAtOkOnly) {
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        frmOptions d(session);
        d.setFloppyFolder("/media/old");
        auto* box = child<QLineEdit>(d, "txtFloppy");
        EXPECT_EQ(box->text(), "/media/old");
        std::vector<std::string> asked;
        std::string answer;
        // Captures by reference, so changing answer below alters the next click without installing
        // the callback again. Each call records the folder the chooser was opened with, which is
        // still the old one after a cancel.
        d.ChooseFolder = [&](const std::string& initial) {
            asked.push_back(initial);
            return answer;
        };
        // A cancelled chooser keeps the text; a chosen folder replaces it.
        child<QPushButton>(d, "cmdFloppy")->click();
        EXPECT_EQ(box->text(), "/media/old");
        answer = "/media/floppy";
        child<QPushButton>(d, "cmdFloppy")->click();
        EXPECT_EQ(asked, (std::vector<std::string>{"/media/old", "/media/old"}));
        EXPECT_EQ(box->text(), "/media/floppy");
        if (ok) {
            d.cmdOK_Click();
        } else {
            child<QPushButton>(d, "cmdCancel")->click();
        }
        // In the cancelled pass the box already reads /media/floppy, but floppyFolder() keeps the
        // folder handed in until OK.
        EXPECT_EQ(d.floppyFolder(), ok ? "/media/floppy" : "/media/old");
    }
    // Emptied, the floppy copy is off.
    frmOptions d(session);
    d.setFloppyFolder("/media/old");
    // Blanks alone count as emptied.
    child<QLineEdit>(d, "txtFloppy")->setText("  ");
    d.cmdOK_Click();
    EXPECT_EQ(d.floppyFolder(), "");
}

// A tab chosen with the mouse shows its page in the panel's place, with its controls, the
// first time as every time after.
TEST_F(OptionsDialogTest, EachTabShowsItsPageTheFirstTimeItIsChosen) {
    frmOptions d(session);
    d.show();
    // Visibility and visible regions mean something only once the window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    auto* tabs = child<QTabBar>(d, "tbsOptions");
    // Taken before any click, as the place every page must fill when its turn comes.
    const QRect panel = child<QWidget>(d, "picOptions0")->geometry();
    ASSERT_FALSE(panel.isEmpty());
    struct Case {
        int tab;
        const char* control;
    };
    // Tab 1 comes twice, so a first showing and a return are held to the same checks.
    for (const Case& c : {Case{1, "lstOptions"}, Case{2, "cboLineStyle"}, Case{3, "cboZoom"},
                          Case{0, "cboScheme"}, Case{1, "lstOptions"}}) {
        SCOPED_TRACE(c.tab);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(c.tab).center());
        ASSERT_EQ(tabs->currentIndex(), c.tab);
        for (int i = 0; i < 4; ++i) {
            auto* page = child<QWidget>(d, QString("picOptions%1").arg(i).toLatin1().constData());
            EXPECT_EQ(page->isVisible(), i == c.tab) << i;
            if (i == c.tab) {
                EXPECT_EQ(page->geometry(), panel);
            }
        }
        auto* control = child<QWidget>(d, c.control);
        EXPECT_TRUE(control->isVisible());
        EXPECT_GT(control->width(), 20);
        // A widget can report itself visible while it is collapsed or clipped away by its parents,
        // so its width and its unobscured area are checked too.
        EXPECT_FALSE(control->visibleRegion().isEmpty());
    }
    auto* list = child<QListWidget>(d, "lstOptions");
    // The last case left tab 1 open, so the list is laid out. Both rectangles are in viewport
    // coordinates, and the first row must fit entirely.
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(0))));
}

}  // namespace
}  // namespace analysis::mainwindow::ui
