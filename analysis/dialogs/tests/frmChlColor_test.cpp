// The colour picker and its "Set as channel default".

#include <gtest/gtest.h>

#include <filesystem>

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>
#include <QTest>

#include "analysis/dialogs/ui/frmChlColor.h"
#include "dialog_fixture.h"
#include "platform/ui/message_box.h"
#include "shared/channel_ids.h"
#include "tools/testsupport/gui_app.h"

namespace analysis::dialogs::ui {
namespace {

// Drives the colour dialog through its named child widgets and then reads dialogValue, which is -1
// when no colour was chosen. Each test starts from an outing opened into folder 0 with channel 1
// current, since a colour stored as the default goes to that channel and its descriptor. The
// message handler records the boxes the dialog raises, so a test can check that one came up or
// that none did.
class ColourPicker : public test::DialogFixture {
protected:
    void SetUp() override {
        test_support::guiApp();
        DialogFixture::SetUp();
        ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
        // The dialog is handed no channel number, so this decides which channel a default is
        // stored in. It comes after openInto, which supplies the channels.
        host.m_session.Folders[0].CurrentChannel = 1;  // Water Temp, colour 4
    }
    QFrame* box(const frmChlColor& d, int i) const {
        return d.findChild<QFrame*>(QString("picColor(%1)").arg(i));
    }
    const shared::ChannelDescriptor& waterDescriptor() const {
        return host.m_session.Descriptors.Descriptors[kWaterTemp];
    }
    platform::ui::ScopedMessageHandler messages;
};

TEST_F(ColourPicker, StartsAtColourZeroAndTheArrowsStopAtTheEnds) {
    frmChlColor d(host.plotContext(), false);
    d.show();
    EXPECT_EQ(d.selectedIndex(), 0);
    EXPECT_FALSE(d.findChild<QCheckBox*>("chkDefault")->isEnabled());
    QTest::keyClick(box(d, 0), Qt::Key_Left);
    EXPECT_EQ(d.selectedIndex(), 0);
    // Up from the first box stays put as well; it must not give a negative index.
    QTest::keyClick(box(d, 0), Qt::Key_Up);
    EXPECT_EQ(d.selectedIndex(), 0);
    // Box 19 is the last, so Right has nowhere to go, while Left still steps back to 18.
    QTest::mouseClick(box(d, 19), Qt::LeftButton);
    EXPECT_EQ(d.selectedIndex(), 19);
    QTest::keyClick(box(d, 19), Qt::Key_Right);
    EXPECT_EQ(d.selectedIndex(), 19);
    QTest::keyClick(box(d, 19), Qt::Key_Left);
    EXPECT_EQ(d.selectedIndex(), 18);
    QTest::keyClick(box(d, 18), Qt::Key_Return);
    EXPECT_EQ(d.dialogValue(), 18);
    // The picker never wrote the descriptor file.
    EXPECT_EQ(waterDescriptor().ColourIndex, 4);
}

TEST_F(ColourPicker, CancelEscapeAndTheCloseBoxKeepTheCallersColour) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        frmChlColor d(host.plotContext(), true);
        d.show();
        // A colour is picked first, so the -1 below shows that closing drops a real pick.
        QTest::mouseClick(box(d, 6), Qt::LeftButton);
        if (way == 0) d.findChild<QPushButton*>("cmdCancel")->click();
        if (way == 1) QTest::keyClick(d.findChild<QCheckBox*>("chkDefault"), Qt::Key_Escape);
        if (way == 2) d.close();
        EXPECT_EQ(d.dialogValue(), -1);
    }
    // The caller's half of the rule: a picker that answers -1 leaves the caller with its own
    // colour, 7 here, and not with -1.
    EXPECT_EQ(shared::PickChannelColor(7, 0, [](std::int16_t) { return std::int16_t{-1}; }), 7);
}

// The box marked as the picker opens is no colour of the file: OK, Return or a Tab through with none
// picked chooses nothing, and the caller keeps its colour.
TEST_F(ColourPicker, AnOkWithNoColourPickedChoosesNothing) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        frmChlColor d(host.plotContext(), false);
        d.show();
        QTest::keyClick(&d, Qt::Key_Tab);
        if (way == 0) d.findChild<QPushButton*>("cmdOK")->click();
        if (way == 1) QTest::keyClick(box(d, 0), Qt::Key_Return);
        EXPECT_EQ(d.dialogValue(), -1);
    }
    EXPECT_EQ(waterDescriptor().ColourIndex, 4);
}

TEST_F(ColourPicker, SetAsChannelDefaultStoresTheColourInTheChannelAndItsDescriptor) {
    frmChlColor d(host.plotContext(), true);
    d.show();
    QTest::mouseClick(box(d, 11), Qt::LeftButton);
    d.findChild<QCheckBox*>("chkDefault")->setChecked(true);
    d.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_EQ(d.dialogValue(), 11);
    EXPECT_EQ(outing().Channels[1].ColourIndex, 11);
    EXPECT_EQ(waterDescriptor().ColourIndex, 11);
    // A fresh table read from disk shows that the colour reached the file and not only the session
    // in memory.
    shared::ChannelDescriptorTable reread;
    ASSERT_TRUE(shared::ReadChannelDescriptors(dir.str(), reread).ok());
    EXPECT_EQ(reread.Descriptors[kWaterTemp].ColourIndex, 11);
    EXPECT_TRUE(messages.requests().empty());
}

TEST_F(ColourPicker, AFailedDescriptorWriteIsReportedAndTheChannelKeepsItsColour) {
    // Removed only after the fixture has loaded the descriptors, so the dialog opens normally and
    // just the write fails.
    std::filesystem::remove(dir.path() / "CHANNEL.DSC");
    frmChlColor d(host.plotContext(), true);
    d.show();
    QTest::mouseClick(box(d, 11), Qt::LeftButton);
    d.findChild<QCheckBox*>("chkDefault")->setChecked(true);
    d.findChild<QPushButton*>("cmdOK")->click();
    ASSERT_EQ(messages.requests().size(), 1u);
    // The reason follows the message.
    EXPECT_TRUE(messages.requests()[0].text.startsWith("Unable to write CHANNEL.DSC\n\n"))
        << messages.requests()[0].text.toStdString();
    EXPECT_EQ(messages.requests()[0].title, "Select Color");
    // The channel and its descriptor change together or not at all: both still hold 4 when the
    // file could not be written.
    EXPECT_EQ(outing().Channels[1].ColourIndex, 4);
    EXPECT_EQ(waterDescriptor().ColourIndex, 4);
    // The pick itself outlives the failed default, so the caller still gets 11.
    EXPECT_EQ(d.dialogValue(), 11);
}

}  // namespace
}  // namespace analysis::dialogs::ui
