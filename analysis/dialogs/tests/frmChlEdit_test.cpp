// The channel editor and the digital filter dialog, driven through their controls.

#include <gtest/gtest.h>

#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include "analysis/dialogs/filter_edit.h"
#include "analysis/dialogs/ui/frmChlEdit.h"
#include "analysis/dialogs/ui/frmFilters.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "shared/format_helpers.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/gui_app.h"

namespace analysis::dialogs::ui {
namespace {

using test_support::child;

// Drives the channel editor and the digital filter dialog over channels 0 and 1 of an outing
// opened into folder 0. A test sets up the channel record, opens a dialog on it, works the
// controls, then compares the record, the descriptors and the recorded message boxes. Cancel must
// leave the record alone, and OK writes to it unless the descriptor file cannot be written. Range
// corrections depend on typed text followed by a loss of focus, so type comes before leave where
// one is expected.
class ChannelDialogs : public test::DialogFixture {
protected:
    void SetUp() override {
        test_support::guiApp();
        DialogFixture::SetUp();
        ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
    }
    /// The user types `text` over the box.
    static void type(QLineEdit* box, const QString& text) {
        // Real key events matter: Qt treats them as an edit by the user, which it does not do for
        // setText. Selecting and deleting first keeps the new text from being added to the old.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    /// The box loses the focus.
    static void leave(QWidget* box) {
        // The event is sent straight to the box, so its handler has run by the time this returns
        // and the window need not be active.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &out);
    }
    platform::ui::ScopedMessageHandler messages;
};

TEST_F(ChannelDialogs, TheEditorOpensOnTheDisplayPageWithTheRulesOfItsChecksApplied) {
    core::ChannelRecord& c = outing().Channels[0];
    c.EventFlag = 0;
    c.EventCondition = 0;
    // Auto scale is on, which goes with the scale box being disabled in the checks below.
    c.AutoScale = core::kTrue;
    // The arguments after the context are the channel index and the level. Level 0 locks the name
    // of this channel; the later tests use level 3, where the name can be edited.
    frmChlEdit d(host.plotContext(), 0, 0);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Edit Channel");
    EXPECT_EQ(child<QLabel>(d, "lblID(1)")->text(), "003");
    EXPECT_EQ(child<QLineEdit>(d, "txtChannel")->text(), "Oil Temp");
    EXPECT_FALSE(child<QLineEdit>(d, "txtChannel")->isEnabled());  // level 0, id 3
    EXPECT_FALSE(child<QLineEdit>(d, "txtscale(1)")->isEnabled());
    EXPECT_EQ(child<QLabel>(d, "lblFilter")->text(), "None");
    // The condition rule runs after the event rule: None enables the threshold.
    EXPECT_TRUE(child<QRadioButton>(d, "optCondition(0)")->isChecked());
    // isEnabledTo leaves the state of the page itself out of the answer, so only the rule for the
    // threshold box is tested.
    EXPECT_TRUE(child<QLineEdit>(d, "txtEventLimit")->isEnabledTo(child<QWidget>(d, "picOptions(1)")));
    EXPECT_TRUE(child<QWidget>(d, "picOptions(0)")->isVisible());
    EXPECT_FALSE(child<QWidget>(d, "picOptions(2)")->isVisible());

    auto* tabs = child<QTabBar>(d, "tbsOptions");
    // Page 2 is the last, so Ctrl+Tab from it wraps round to page 0.
    tabs->setCurrentIndex(2);
    QTest::keyClick(&d, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs->currentIndex(), 0);

    // A screen percentage typed out of range is pulled back when the box is left; one the focus
    // only passes through keeps what it shows.
    auto* screenMax = child<QLineEdit>(d, "txtscreen(1)");
    // setText stands for a value the box already shows, so leaving it must not turn 150 into 100.
    screenMax->setText("150");
    leave(screenMax);
    EXPECT_EQ(screenMax->text().toStdString(), "150");
    type(screenMax, "150");
    leave(screenMax);
    // The expected text goes through FormatValue, so the check holds whatever way the editor
    // writes 100.
    EXPECT_EQ(screenMax->text().toStdString(), shared::FormatValue(100.0f));
}

TEST_F(ChannelDialogs, CancelWritesNothingAndOkWritesTheEdits) {
    // A copy, not a reference, because OK changes the record it is compared with.
    const auto before = outing().Channels[1];
    {
        frmChlEdit d(host.plotContext(), 1, 3);
        d.show();
        child<QLineEdit>(d, "txtChlUnits")->setText("K");
        d.findChild<QPushButton*>("cmdCancel")->click();
        EXPECT_FALSE(d.accepted());
    }
    EXPECT_EQ(platform::fetchText(outing().Channels[1].Units), "C");
    {
        frmChlEdit d(host.plotContext(), 1, 3);
        d.show();
        EXPECT_TRUE(child<QLineEdit>(d, "txtChannel")->isEnabled());
        child<QLineEdit>(d, "txtChlUnits")->setText("K");
        // The entry's index is the number of decimals, so index 3 is stored as 3.
        child<QComboBox>(d, "cboDec")->setCurrentIndex(3);
        d.findChild<QPushButton*>("cmdOK")->click();
        EXPECT_TRUE(d.accepted());
    }
    EXPECT_EQ(platform::fetchText(outing().Channels[1].Units), "K");
    EXPECT_EQ(outing().Channels[1].Decimals, 3);
    // A field nobody edited must come through OK with its exact old value, even though the editor
    // shows it as text.
    EXPECT_EQ(outing().Channels[1].ScaleMaximum, before.ScaleMaximum);
    // OK carries the units into the channel's descriptor as well as into the outing.
    EXPECT_EQ(platform::fetchText(host.m_session.Descriptors.Descriptors[kWaterTemp].ChannelUnits), "K");
    EXPECT_TRUE(messages.requests().empty());
}

TEST_F(ChannelDialogs, AFailedDescriptorWriteIsReportedAndTheEditorStaysOpen) {
    // The descriptors are already in memory by now, so the editor opens as usual and only the
    // write behind OK fails.
    std::filesystem::remove(dir.path() / "CHANNEL.DSC");
    frmChlEdit d(host.plotContext(), 1, 3);
    d.show();
    child<QLineEdit>(d, "txtChlUnits")->setText("K");
    d.findChild<QPushButton*>("cmdOK")->click();
    ASSERT_EQ(messages.requests().size(), 1u);
    // The reason follows the message.
    EXPECT_TRUE(messages.requests()[0].text.startsWith("Unable to write CHANNEL.DSC\n\n"))
        << messages.requests()[0].text.toStdString();
    EXPECT_EQ(messages.requests()[0].title, "Edit Channel");
    EXPECT_FALSE(d.accepted());
    // The outing must not take the new units when the descriptor file did not get them.
    EXPECT_EQ(platform::fetchText(outing().Channels[1].Units), "C");
}

TEST_F(ChannelDialogs, TheFilterDialogShowsTheStoredFilterAndClampsWhatTheFieldCannotHold) {
    core::ChannelRecord& c = outing().Channels[0];
    c.FilterType = 2;
    c.KernelLength = 40;
    // The cutoff is stored in hundredths, so 1250 shows as 12.5.
    c.LowCutoff = 1250;
    {
        frmFilters d(host.m_session, 0);
        d.show();
        EXPECT_EQ(d.windowTitle(), "Digital Filters");
        EXPECT_EQ(child<QComboBox>(d, "cboType")->currentText(), "Low-pass");
        EXPECT_EQ(child<QComboBox>(d, "cboKernel")->currentText(), "40");
        EXPECT_EQ(child<QLineEdit>(d, "txtLow")->text(), "12.5");
        EXPECT_TRUE(child<QLineEdit>(d, "txtLow")->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(d, "txtHigh")->isEnabled());
        EXPECT_FALSE(child<QComboBox>(d, "cboPoints")->isEnabled());
        auto* points = child<QComboBox>(d, "cboPoints");
        ASSERT_EQ(points->count(), 11);  // this program's smoothing goes up to 200 points
        EXPECT_EQ(points->itemText(8), "50");
        EXPECT_EQ(points->itemText(10), "200");
        // Type 1 uses the points and no cutoff, the reverse of type 2. The change is then
        // cancelled, so the record must still hold 2.
        child<QComboBox>(d, "cboType")->setCurrentIndex(1);
        EXPECT_TRUE(child<QComboBox>(d, "cboPoints")->isEnabled());
        EXPECT_FALSE(child<QLineEdit>(d, "txtLow")->isEnabled());
        d.findChild<QPushButton*>("cmdCancel")->click();
        EXPECT_FALSE(d.filterChanged());
    }
    EXPECT_EQ(c.FilterType, 2);
    {
        frmFilters d(host.m_session, 0);
        d.show();
        child<QComboBox>(d, "cboType")->setCurrentIndex(4);
        auto* high = child<QLineEdit>(d, "txtHigh");
        // 0.05 is below the smallest cutoff the box accepts, so leaving it raises the text to 0.1.
        // This correction brings up no message box, as the count of one at the end shows.
        type(high, "0.05");
        leave(high);
        EXPECT_EQ(high->text(), "0.1");
        // 450 would be stored as 45000, more than the 16-bit field can hold. No focus loss
        // follows, so it is OK that meets the value, stores 32767 and says so.
        high->setText("450");
        d.findChild<QPushButton*>("cmdOK")->click();
        // The clamp is a notice and not a refusal: the dialog still counts as changed and the
        // filter is stored.
        EXPECT_TRUE(d.filterChanged());
    }
    EXPECT_EQ(c.FilterType, 4);
    EXPECT_EQ(c.HighCutoff, 32767);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Digital Filters");
    EXPECT_EQ(messages.requests()[0].text.toStdString(), std::string(shared::kCutoffClampedText));
}

}  // namespace
}  // namespace analysis::dialogs::ui
