// The channel dialogs left open while another program (config) saves the channel descriptor
// file: at the main window's tick each shows the file's values where the user touched nothing, and
// OK writes what the user did: an untouched value keeps the other program's, a value set back
// after the window showed the file's is written with no box, and a value touched before the save
// is asked about naming both values (Yes writes it, No writes nothing and the dialog stays open).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "analysis/dialogs/ui/channel_table_services.h"
#include "analysis/dialogs/ui/frmChlColor.h"
#include "analysis/dialogs/ui/frmChlData.h"
#include "analysis/dialogs/ui/frmChlEdit.h"
#include "analysis/dialogs/ui/frmEventEdit.h"
#include "analysis/dialogs/ui/frmFilters.h"
#include "analysis/dialogs/ui/frmScaleEdit.h"
#include "analysis/mainwindow/file_follower.h"
#include "analysis/plot/descriptor_updates.h"
#include "dialog_fixture.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/message_box.h"
#include "shared/ui/channel_pickers.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"

namespace analysis::dialogs::ui {
namespace {

using test_support::child;

class FollowedDialogs : public test::DialogFixture {
protected:
    void SetUp() override {
        test_support::guiApp();
        DialogFixture::SetUp();
        ASSERT_TRUE(openInto(0, 0, writeOuting("RUN.DAT")));
        // Fixed scales, so the scale boxes take typing.
        outing().Channels[0].AutoScale = 0;
        outing().Channels[0].FftAutoScale = 0;
    }

    /// The main window's tick with `modal` the active modal window: the descriptor file is followed
    /// only under a window that follows it; the session takes the file and every window open on
    /// descriptor values is told. False where the tick waits.
    bool tick(QWidget& modal) {
        if (!dynamic_cast<mainwindow::FileFollower*>(&modal)) return false;
        shared::ChannelDescriptorTable now;
        if (!shared::ReadChannelDescriptors(dir.str(), now)) return false;
        (void)plot::FollowDescriptorFile(host.m_session, std::move(now));
        mainwindow::FollowedFiles followed;
        followed.descriptors = true;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* follower = dynamic_cast<mainwindow::FileFollower*>(w))
                follower->filesFollowed(followed);
        return true;
    }
    /// Another program saves descriptor `index` changed by `change`.
    void saveThere(std::size_t index, const std::function<void(shared::ChannelDescriptor&)>& change) {
        shared::ChannelDescriptorTable there;
        ASSERT_TRUE(shared::ReadChannelDescriptors(dir.str(), there));
        shared::ChannelDescriptor d = there.Descriptors.at(index);
        change(d);
        ASSERT_TRUE(shared::UpdateChannelDescriptor(dir.str(), there, d, platform::fetchText(d.ChannelName)));
    }
    shared::ChannelDescriptor stored(std::size_t index) {
        shared::ChannelDescriptorTable t;
        EXPECT_TRUE(shared::ReadChannelDescriptors(dir.str(), t));
        return t.Descriptors.at(index);
    }
    /// The user types `text` over the box.
    static void type(QLineEdit* box, const QString& text) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    platform::ui::ScopedMessageHandler messages;
};

enum class User { Untouched, SetBackAfterTheTick, TouchedBeforeTheSave };

// Edit Scalings, Edit FFT Scalings and Local Events with Make Global ticked, by what the user did
// with one of their boxes.
TEST_F(FollowedDialogs, EachChannelDialogFollowsAnotherProgramsSaveAndWritesWhatTheUserSet) {
    struct Dialog {
        const char* title;
        std::function<std::unique_ptr<QDialog>(const plot::PlotContext&)> open;
        const char* box;
        float shared::ChannelDescriptor::*field;
    };
    const Dialog dialogs[] = {
        {"Edit Scalings", [](const plot::PlotContext& c) { return std::make_unique<frmScaleEdit>(c, 0); },
         "txtscale(1)", &shared::ChannelDescriptor::UpperScale},
        {"Edit FFT Scalings", [](const plot::PlotContext& c) { return std::make_unique<frmFFTEdit>(c, 0); },
         "txtFFTscale(1)", &shared::ChannelDescriptor::FftScaleMax},
        {"Local Events", [](const plot::PlotContext& c) { return std::make_unique<frmEventEdit>(c, 0); },
         "txtEventLimit", &shared::ChannelDescriptor::EventLimit},
    };
    struct Case {
        const char* what;
        User user;
        platform::ui::Answer answer;  // to the box, where one is asked
        bool asked;
        bool firstValueStored;  // else the other program's
    };
    const Case cases[] = {
        {"untouched: OK keeps the other program's value", User::Untouched, platform::ui::Answer::Yes, false,
         false},
        {"the first value set back after the window showed the file's: written, no box",
         User::SetBackAfterTheTick, platform::ui::Answer::Yes, false, true},
        {"touched before the save: asked, Yes writes it", User::TouchedBeforeTheSave,
         platform::ui::Answer::Yes, true, true},
        {"touched before the save: asked, No writes nothing", User::TouchedBeforeTheSave,
         platform::ui::Answer::No, true, false},
    };
    int round = 0;
    for (const Dialog& dialog : dialogs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(dialog.title) + ": " + c.what);
            const float first = stored(kOilTemp).*dialog.field;
            const float theirs = 200.0f + static_cast<float>(++round);
            const std::size_t before = messages.requests().size();
            if (c.asked) messages.queueAnswer(c.answer);
            auto d = dialog.open(host.plotContext());
            d->show();
            auto* box = child<QLineEdit>(*d, dialog.box);
            ASSERT_TRUE(box->isEnabled());
            const QString firstText = box->text();
            child<QCheckBox>(*d, "chkGlobal")->setChecked(true);
            if (c.user == User::TouchedBeforeTheSave) type(box, firstText);
            saveThere(kOilTemp, [&](shared::ChannelDescriptor& x) { x.*dialog.field = theirs; });
            ASSERT_TRUE(tick(*d)) << "the tick waits while the dialog stands";
            if (c.user == User::TouchedBeforeTheSave) {
                EXPECT_EQ(box->text(), firstText) << "the user's value stays";
            } else {
                EXPECT_NE(box->text(), firstText) << "shows the file's value";
                EXPECT_EQ(static_cast<float>(platform::Val(box->text().toStdString())), theirs);
            }
            if (c.user == User::SetBackAfterTheTick) type(box, firstText);
            child<QPushButton>(*d, "cmdOK")->click();
            EXPECT_EQ(d->isVisible(), c.asked && c.answer == platform::ui::Answer::No);
            const float expected = c.firstValueStored ? first : theirs;
            EXPECT_EQ(stored(kOilTemp).*dialog.field, expected);
            if (!c.asked) {
                EXPECT_EQ(messages.requests().size(), before) << "no box";
                continue;
            }
            ASSERT_EQ(messages.requests().size(), before + 1);
            const std::string text = messages.requests().back().text.toStdString();
            EXPECT_NE(text.find("the file now holds"), std::string::npos) << text;
            EXPECT_NE(text.find("the file now holds " + std::to_string(static_cast<int>(theirs)) +
                                ", this window "),
                      std::string::npos)
                << text;
        }
    }
}

// A screen box the focus only passes through keeps a stored value outside the screen range: OK
// writes nothing of it.
TEST_F(FollowedDialogs, AScreenBoxTabbedThroughKeepsWhatTheChannelHolds) {
    outing().Channels[0].TileTopPercent = 150;
    frmScaleEdit d(host.plotContext(), 0);
    d.show();
    auto* screenMax = child<QLineEdit>(d, "txtscreen(1)");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(screenMax, &out);
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(outing().Channels[0].TileTopPercent, 150);
}

// "Set as channel default": the colour picked is written over the colour another program saved,
// with no box where it was picked after the tick, and asked about where picked before the save.
TEST_F(FollowedDialogs, SetAsChannelDefaultWritesThePickedColourOverAnotherProgramsSave) {
    host.m_session.currentFolder().CurrentChannel = 0;
    const std::int16_t first = stored(kOilTemp).ColourIndex;
    ASSERT_EQ(first, 3);
    for (const bool pickedBefore : {false, true}) {
        SCOPED_TRACE(pickedBefore ? "picked before the save" : "picked after the tick");
        const std::size_t before = messages.requests().size();
        if (pickedBefore) messages.queueAnswer(platform::ui::Answer::Yes);
        frmChlColor d(host.plotContext(), true);
        d.show();
        auto* three = child<QFrame>(d, "picColor(3)");
        if (pickedBefore) QTest::mouseClick(three, Qt::LeftButton);
        saveThere(kOilTemp, [](shared::ChannelDescriptor& x) { x.ColourIndex = 7; });
        ASSERT_TRUE(tick(d)) << "the tick waits while the picker stands";
        if (!pickedBefore) QTest::mouseClick(three, Qt::LeftButton);
        child<QCheckBox>(d, "chkDefault")->setChecked(true);
        child<QPushButton>(d, "cmdOK")->click();
        EXPECT_EQ(d.dialogValue(), 3);
        EXPECT_EQ(stored(kOilTemp).ColourIndex, 3);
        EXPECT_EQ(messages.requests().size(), before + (pickedBefore ? 1u : 0u));
    }
}

// Edit Channel: the colour the user picks is the user's even where it is the one the swatch shows;
// another program's colour saved after the pick is asked about at OK.
TEST_F(FollowedDialogs, EditChannelKeepsTheColourPickedAsShownAndAsksAboutAnotherProgramsColour) {
    ASSERT_EQ(stored(kOilTemp).ColourIndex, 3);
    messages.queueAnswer(platform::ui::Answer::Yes);
    frmChlEdit d(host.plotContext(), 0, 3);
    d.show();
    auto pick = test_support::onNextDialog<frmChlColor>([](frmChlColor& picker) {
        QTest::mouseClick(child<QFrame>(picker, "picColor(3)"), Qt::LeftButton);
        child<QPushButton>(picker, "cmdOK")->click();
    });
    child<QPushButton>(d, "cmdColor")->click();
    saveThere(kOilTemp, [](shared::ChannelDescriptor& x) { x.ColourIndex = 7; });
    ASSERT_TRUE(tick(d));
    EXPECT_EQ(child<QLabel>(d, "lblColor")->property("tag").toInt(), 3) << "the user's colour stays";
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(stored(kOilTemp).ColourIndex, 3);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_TRUE(messages.requests()[0].text.contains("colour")) << messages.requests()[0].text.toStdString();
}

// Digital Filters left open: a list the user has not set shows the filter another program saved;
// the value the user picked, even the one shown then, is written into the channel.
TEST_F(FollowedDialogs, DigitalFiltersFollowsAnotherProgramsSaveAndWritesWhatTheUserSet) {
    core::ChannelRecord& oil = outing().Channels[0];
    ASSERT_EQ(oil.FilterType, 0);
    ASSERT_EQ(oil.FilterWindow, 0);
    frmFilters d(host.m_session, 0);
    d.show();
    auto* type = child<QComboBox>(d, "cboType");
    auto* window = child<QComboBox>(d, "cboWindow");
    // The user picks the window shown before the other program's save.
    window->setCurrentIndex(0);
    emit window->activated(0);
    saveThere(kOilTemp, [](shared::ChannelDescriptor& x) {
        x.FilterType = 2;
        x.FilterWindow = 1;
    });
    ASSERT_TRUE(tick(d)) << "the tick waits while the dialog stands";
    EXPECT_EQ(type->currentIndex(), 2);
    EXPECT_EQ(window->currentIndex(), 0) << "the user's pick stays";
    child<QPushButton>(d, "cmdOK")->click();
    EXPECT_EQ(oil.FilterType, 2) << "untouched: the other program's";
    EXPECT_EQ(oil.FilterWindow, 0) << "the user's";
}

// Group Names left open: a group another program renamed shows the file's name at the tick, and
// the name first shown typed back is written with no box.
TEST_F(FollowedDialogs, GroupNamesFollowsAnotherProgramsNamesAndWritesTheNameTypedBack) {
    frmChlData table(host, 2, channelTableServices(host.m_session));
    table.show();
    const std::string setup = dir.str();
    const std::string first = host.m_session.Descriptors.GroupNames[4];
    const std::string untouched = host.m_session.Descriptors.GroupNames[5];
    bool ran = false;
    auto names =
        test_support::onNextDialog<shared::ui::frmGroupNames>([&](shared::ui::frmGroupNames& dialog) {
            ran = true;
            shared::ChannelDescriptorTable there;
            ASSERT_TRUE(shared::ReadChannelDescriptors(setup, there));
            there.GroupNames[4] = "Aero";
            there.GroupNames[5] = "Tyres";
            ASSERT_TRUE(shared::WriteChannelGroups(setup, there));
            ASSERT_TRUE(tick(dialog)) << "the tick waits while Group Names stands";
            auto* box = child<QComboBox>(dialog, "cboGroup");
            EXPECT_EQ(box->itemText(4), "Aero");
            EXPECT_EQ(box->itemText(5), "Tyres");
            box->setCurrentIndex(4);
            emit box->activated(4);
            type(box->lineEdit(), QString::fromStdString(first));
            child<QPushButton>(dialog, "cmdOK")->click();
            EXPECT_FALSE(dialog.isVisible());
        });
    table.findChild<QAction*>("mnuGroupNames")->trigger();
    EXPECT_TRUE(ran);
    shared::ChannelDescriptorTable reread;
    ASSERT_TRUE(shared::ReadChannelDescriptors(setup, reread));
    EXPECT_EQ(reread.GroupNames[4], first);
    EXPECT_EQ(reread.GroupNames[5], "Tyres") << "another program's name of an untouched group stands";
    EXPECT_NE(untouched, "Tyres");
    EXPECT_TRUE(messages.requests().empty());
}

}  // namespace
}  // namespace analysis::dialogs::ui
