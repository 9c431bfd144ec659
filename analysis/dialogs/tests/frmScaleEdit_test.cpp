// The scaling, FFT scaling, event and remove-scalings dialogs, driven through their controls.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "analysis/dialogs/ui/frmEventEdit.h"
#include "analysis/dialogs/ui/frmFilters.h"
#include "analysis/dialogs/ui/frmScaleEdit.h"
#include "analysis/dialogs/ui/frmScaleRemove.h"
#include "dialog_fixture.h"
#include "platform/ui/message_box.h"
#include "shared/format_helpers.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"

namespace analysis::dialogs::ui {
namespace {

using test_support::child;

// Works the scaling, FFT scaling, event and remove-scalings dialogs by setting their controls and
// pressing their buttons, then checks what reached the channel records. SetUp writes an outing to
// disk and opens it into the first slot, so the dialogs edit channels loaded from a file. A
// dialog's edits reach the channel at its OK, and a global option also stores them in the
// channel's descriptor. The filter dialog opened from the scaling dialog is confirmed on its own,
// so its change outlives a Cancel of the outer one.
class ScaleDialogs : public test::DialogFixture {
protected:
    void SetUp() override {
        test_support::guiApp();
        DialogFixture::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an outing
        // that did not open.
        ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
    }
    core::ChannelRecord& oil() { return outing().Channels[0]; }
    // Collects the message boxes asked for, so that a test can check their title and text.
    platform::ui::ScopedMessageHandler messages;
};

TEST_F(ScaleDialogs, TheScalingDialogShowsTheChannelsDecimalsAndKeepsUneditedValues) {
    // With no decimals, 5.4 is shown as " 5" and 150.25 as " 150". The stored values must survive
    // OK, so a field left alone may not be read back from its rounded text.
    oil().Decimals = 0;
    oil().ScaleMinimum = 5.4f;
    oil().ScaleMaximum = 150.25f;
    oil().AutoScale = core::kTrue;
    {
        frmScaleEdit d(host.plotContext(), 0);
        d.show();
        EXPECT_EQ(d.windowTitle(), "Edit Scalings");
        EXPECT_EQ(child<QLineEdit>(d, "txtscale(0)")->text(), " 5");
        EXPECT_EQ(child<QLineEdit>(d, "txtscale(1)")->text(), " 150");
        // Automatic scaling locks the typed limits.
        EXPECT_FALSE(child<QLineEdit>(d, "txtscale(0)")->isEnabled());
        EXPECT_EQ(child<QLineEdit>(d, "txtGroup")->text(), "Group 0");
        EXPECT_EQ(child<QComboBox>(d, "cboDec")->currentIndex(), 0);
        child<QLineEdit>(d, "txtscreen(1)")->setText("50.5");
        child<QPushButton>(d, "cmdOK")->click();
        EXPECT_TRUE(d.scaleResult().Accepted);
        EXPECT_FALSE(d.scaleResult().FilterChanged);
    }
    EXPECT_EQ(oil().ScaleMinimum, 5.4f);
    EXPECT_EQ(oil().ScaleMaximum, 150.25f);
    // The typed 50.5 is stored as the whole number 50.
    EXPECT_EQ(oil().TileTopPercent, 50);
    EXPECT_EQ(host.m_session.Descriptors.Descriptors[kOilTemp].ScreenMax, 100);  // not global
}

TEST_F(ScaleDialogs, MakeGlobalStoresTheScalingAndAFailureKeepsTheDialogOpen) {
    {
        frmScaleEdit d(host.plotContext(), 0);
        d.show();
        child<QLineEdit>(d, "txtscale(1)")->setText("180");
        child<QCheckBox>(d, "chkGlobal")->setChecked(true);
        child<QPushButton>(d, "cmdOK")->click();
        EXPECT_TRUE(d.scaleResult().Accepted);
    }
    EXPECT_EQ(host.m_session.Descriptors.Descriptors[kOilTemp].UpperScale, 180.0f);
    // Removing the file makes the second dialog's global store fail.
    std::filesystem::remove(dir.path() / "CHANNEL.DSC");
    frmScaleEdit d(host.plotContext(), 0);
    d.show();
    child<QLineEdit>(d, "txtscale(1)")->setText("200");
    child<QCheckBox>(d, "chkGlobal")->setChecked(true);
    child<QPushButton>(d, "cmdOK")->click();
    // Fatal on a mismatch, because the next lines index the first request.
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Edit Scalings");
    // The reason follows the message.
    EXPECT_TRUE(messages.requests()[0].text.startsWith("Unable to write CHANNEL.DSC\n\n"))
        << messages.requests()[0].text.toStdString();
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.scaleResult().Accepted);
    // 180 comes from the first dialog; the 200 typed into the failed one must not reach the
    // channel.
    EXPECT_EQ(oil().ScaleMaximum, 180.0f);
}

TEST_F(ScaleDialogs, TheFilterButtonReportsAConfirmedFilterEvenAfterCancel) {
    frmScaleEdit d(host.plotContext(), 0);
    d.show();
    // Set up before cmdFilter is clicked, since the label is checked straight after that click.
    auto filters = test_support::onNextDialog<frmFilters>([](frmFilters& dialog) {
        child<QComboBox>(dialog, "cboType")->setCurrentIndex(1);
        child<QPushButton>(dialog, "cmdOK")->click();
    });
    child<QPushButton>(d, "cmdFilter")->click();
    EXPECT_EQ(child<QLabel>(d, "lblFilter")->text(), "Smooth");
    child<QPushButton>(d, "cmdCancel")->click();
    EXPECT_FALSE(d.scaleResult().Accepted);
    // FilterChanged is separate from Accepted: the caller learns of the new filter although the
    // scaling itself was cancelled.
    EXPECT_TRUE(d.scaleResult().FilterChanged);
    EXPECT_EQ(oil().FilterType, 1);
}

TEST_F(ScaleDialogs, TheFftDialogWritesTheSpectrumScaleOnly) {
    oil().FftDecimals = 1;
    oil().FftScaleMaximum = 12.34f;
    // Kept to show that the graph's own scale is untouched by the FFT dialog.
    const float graphUpper = oil().ScaleMaximum;
    frmFFTEdit d(host.plotContext(), 0);
    d.show();
    EXPECT_EQ(d.windowTitle(), "Edit FFT Scalings");
    EXPECT_EQ(child<QLineEdit>(d, "txtFFTscale(1)")->text(), " 12.3");
    // Typed before the automatic box is ticked, because ticking it disables the field. The 2 is
    // still written at OK.
    child<QLineEdit>(d, "txtFFTscale(0)")->setText("2");
    child<QCheckBox>(d, "chkFFTAuto")->setChecked(true);
    EXPECT_FALSE(child<QLineEdit>(d, "txtFFTscale(0)")->isEnabled());
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_TRUE(d.accepted());
    EXPECT_EQ(oil().FftScaleMinimum, 2.0f);
    // The field showed 12.3 but was not edited, so the full 12.34 stays.
    EXPECT_EQ(oil().FftScaleMaximum, 12.34f);
    EXPECT_EQ(oil().FftAutoScale, core::kTrue);
    EXPECT_EQ(oil().ScaleMaximum, graphUpper);
}

TEST_F(ScaleDialogs, TheEventDialogEnablesTheThresholdByMarkerAndCondition) {
    struct Case {
        std::int16_t flag;
        std::int16_t condition;
        int option;
        bool thresholdEnabled;
    };
    // Options 0 and 1 leave the threshold open even with the marker off. Options 4 and 5 lock it,
    // option 4 even with the marker on. Option 6 opens it with the marker on and locks it with the
    // marker off.
    const Case cases[] = {
        {0, 0, 0, true},   {0, 32, 6, false}, {core::kTrue, 32, 6, true}, {core::kTrue, 8, 4, false},
        {0, 16, 5, false}, {0, 3, 1, true},   {0, 48, 5, false},          {core::kTrue, 256, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.flag) + " " + std::to_string(c.condition));
        oil().EventFlag = c.flag;
        oil().EventCondition = c.condition;
        frmEventEdit d(host.plotContext(), 0);
        EXPECT_EQ(d.windowTitle(), "Local Events");
        // The condition is a set of bits, and where two option bits are set the lower one wins: 3
        // = 1 + 2 selects option 1, and 48 = 16 + 32 selects option 5.
        EXPECT_TRUE(child<QRadioButton>(d, QString("optCondition(%1)").arg(c.option).toUtf8())->isChecked());
        EXPECT_EQ(child<QLineEdit>(d, "txtEventLimit")->isEnabled(), c.thresholdEnabled);
        // Bit 256 belongs to the check box and not to the options, so 256 alone leaves option 0
        // selected.
        EXPECT_EQ(child<QCheckBox>(d, "chkMin")->isChecked(), (c.condition & 256) != 0);
    }
}

TEST_F(ScaleDialogs, TheEventDialogWritesTheMarkerAtOkOnly) {
    {
        frmEventEdit d(host.plotContext(), 1);
        d.show();
        child<QCheckBox>(d, "chkEvent")->setChecked(true);
        d.findChild<QPushButton*>("cmdCancel")->click();
        EXPECT_FALSE(d.accepted());
    }
    // The box was ticked before Cancel, yet the channel's marker stays off.
    EXPECT_EQ(outing().Channels[1].EventFlag, 0);
    frmEventEdit d(host.plotContext(), 1);
    d.show();
    child<QCheckBox>(d, "chkEvent")->setChecked(true);
    child<QRadioButton>(d, "optCondition(2)")->click();
    child<QLineEdit>(d, "txtEventLimit")->setText("95.5");
    child<QCheckBox>(d, "chkMax")->setChecked(true);
    child<QCheckBox>(d, "chkGlobal")->setChecked(true);
    d.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_TRUE(d.accepted());
    EXPECT_EQ(outing().Channels[1].EventFlag, core::kTrue);
    // Option 2 contributes bit 2 and chkMax adds 512, so 514 is stored.
    EXPECT_EQ(outing().Channels[1].EventCondition, 2 + 512);
    EXPECT_EQ(outing().Channels[1].EventLimit, 95.5f);
    // chkGlobal puts the same combined value into the channel's descriptor.
    EXPECT_EQ(host.m_session.Descriptors.Descriptors[kWaterTemp].EventCondition, 2 + 512);
}

TEST_F(ScaleDialogs, RemoveScalingsNamesItsChannelAndPutsTheScalingBack) {
    host.m_session.Folders[0].CurrentChannel = 1;
    // Both channels get the same out-of-place maximum, so the checks below can tell which one was
    // reset.
    outing().Channels[1].ScaleMaximum = 500;
    outing().Channels[0].ScaleMaximum = 500;
    {
        frmScaleRemove d(host.m_session);
        d.show();
        EXPECT_EQ(child<QLineEdit>(d, "txtChannel")->text(), "Water Temp");
        child<QCheckBox>(d, "chkAll")->setChecked(true);
        EXPECT_EQ(child<QLineEdit>(d, "txtChannel")->text(), "All Channels");
        // Unticking must bring back the current channel's name and narrow the removal to it again:
        // channel 1 returns to 5 while channel 0 keeps 500.
        child<QCheckBox>(d, "chkAll")->setChecked(false);
        EXPECT_EQ(child<QLineEdit>(d, "txtChannel")->text(), "Water Temp");
        d.findChild<QPushButton*>("cmdOK")->click();
        EXPECT_TRUE(d.accepted());
    }
    EXPECT_EQ(outing().Channels[1].ScaleMaximum, 5.0f);
    EXPECT_EQ(outing().Channels[0].ScaleMaximum, 500.0f);
    frmScaleRemove d(host.m_session);
    d.show();
    // Closing the window without OK counts as not accepted.
    d.close();
    EXPECT_FALSE(d.accepted());
}

}  // namespace
}  // namespace analysis::dialogs::ui
