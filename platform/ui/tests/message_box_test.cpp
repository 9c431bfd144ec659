#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>
#include <vector>

#include "tools/testsupport/gui_app.h"

namespace {

using namespace platform::ui;

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::guiApp().setApplicationName("Data Analysis"); }
};

// Runs `act` on the message box once its modal loop has started.
void whenBoxShows(std::function<void(QMessageBox&)> act, int triesLeft = 200) {
    QTimer::singleShot(0, [act = std::move(act), triesLeft]() mutable {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            act(*box);
        } else if (triesLeft > 0) {
            whenBoxShows(std::move(act), triesLeft - 1);
        }
    });
}

TEST_F(MessageBoxTest, HandlerRecordsEachRequestAndGivesTheQueuedAnswers) {
    ScopedMessageHandler handler;
    handler.queueAnswer(Answer::No);
    handler.queueInput(QStringLiteral("Qualifying"));
    handler.queueInput(std::nullopt);

    EXPECT_EQ(msgBox("Save changes?", Buttons::YesNoCancel, Icon::Question, "Save"), Answer::No);
    EXPECT_EQ(inputBox("Session name", "New Session", "Practice"), QStringLiteral("Qualifying"));
    EXPECT_EQ(inputBox("Session name", "New Session", "Practice"), std::nullopt);

    ASSERT_EQ(handler.requests().size(), 3u);
    const MessageRequest& first = handler.requests()[0];
    EXPECT_EQ(first.kind, MessageRequest::Kind::Message);
    EXPECT_EQ(first.title, "Save");
    EXPECT_EQ(first.text, "Save changes?");
    EXPECT_EQ(first.icon, Icon::Question);
    EXPECT_EQ(first.buttons, Buttons::YesNoCancel);
    EXPECT_EQ(handler.requests()[1].kind, MessageRequest::Kind::Input);
    EXPECT_EQ(handler.requests()[1].defaultText, "Practice");
}

TEST_F(MessageBoxTest, WithNothingQueuedTheHandlerPressesEnter) {
    ScopedMessageHandler handler;
    const struct {
        Buttons buttons;
        DefaultButton defaultButton;
        Answer expected;
    } cases[] = {
        {Buttons::OkOnly, DefaultButton::First, Answer::Ok},
        {Buttons::OkOnly, DefaultButton::Third, Answer::Ok},
        {Buttons::YesNo, DefaultButton::Second, Answer::No},
        {Buttons::YesNoCancel, DefaultButton::Third, Answer::Cancel},
        {Buttons::AbortRetryIgnore, DefaultButton::Second, Answer::Retry},
        {Buttons::RetryCancel, DefaultButton::First, Answer::Retry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        EXPECT_EQ(msgBox("text", c.buttons, Icon::None, "t", c.defaultButton), c.expected);
    }
    EXPECT_EQ(inputBox("Lap", "Go to lap", "3"), QStringLiteral("3"));
}

TEST_F(MessageBoxTest, NestedHandlersRestoreTheOuterOne) {
    ScopedMessageHandler outer;
    {
        int calls = 0;
        ScopedMessageHandler inner([&calls](const MessageRequest&) {
            ++calls;
            return MessageReply{Answer::Retry, std::nullopt};
        });
        EXPECT_EQ(msgBox("Logger not found", Buttons::RetryCancel, Icon::Exclamation), Answer::Retry);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(inner.requests().size(), 1u);
    }
    msgBox("after");
    ASSERT_EQ(outer.requests().size(), 1u);
    EXPECT_EQ(outer.requests()[0].text, "after");
}

// Boxes that only tell are held while a HeldMessages lives, for one box to say them; a box that
// asks goes on at once; what is not taken is shown when the holder goes.
TEST_F(MessageBoxTest, HeldBoxesWaitWhileQuestionsGoOn) {
    ScopedMessageHandler handler;
    handler.queueAnswer(Answer::No);
    std::vector<MessageRequest> taken;
    {
        HeldMessages held;
        EXPECT_EQ(msgBox("Cannot write CHANNEL.DSC", Buttons::OkOnly, Icon::Exclamation, "Save File"),
                  Answer::Ok);
        EXPECT_EQ(msgBox("Write over it?", Buttons::YesNo, Icon::Question, "Save File"), Answer::No);
        ASSERT_EQ(handler.requests().size(), 1u);
        EXPECT_EQ(handler.requests()[0].text, "Write over it?");
        taken = held.take();
        msgBox("Not taken", Buttons::OkOnly);
        EXPECT_EQ(handler.requests().size(), 1u);
    }
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].text, "Cannot write CHANNEL.DSC");
    EXPECT_EQ(taken[0].title, "Save File");
    ASSERT_EQ(handler.requests().size(), 2u);
    EXPECT_EQ(handler.requests()[1].text, "Not taken");
}

TEST_F(MessageBoxTest, RealBoxShowsTheButtonsAndAnswersTheOnePressed) {
    QString seenTitle;
    QMessageBox::StandardButtons seenButtons;
    QMessageBox::StandardButton seenDefault = QMessageBox::NoButton;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    whenBoxShows([&](QMessageBox& box) {
        seenTitle = box.windowTitle();
        seenButtons = box.standardButtons();
        seenIcon = box.icon();
        if (auto* def = box.defaultButton()) seenDefault = box.standardButton(def);
        box.button(QMessageBox::No)->click();
    });
    EXPECT_EQ(
        msgBox("Overwrite the car file?", Buttons::YesNoCancel, Icon::Exclamation, {}, DefaultButton::Second),
        Answer::No);
    EXPECT_EQ(seenTitle, "Data Analysis") << "an empty title shows the application's name";
    EXPECT_EQ(seenButtons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(seenDefault, QMessageBox::No);
    EXPECT_EQ(seenIcon, QMessageBox::Warning);
}

TEST_F(MessageBoxTest, EscapeOnARealBoxAnswersCancelOrTheLastButton) {
    const struct {
        Buttons buttons;
        Answer expected;
    } cases[] = {
        {Buttons::OkCancel, Answer::Cancel},
        {Buttons::YesNo, Answer::No},
        {Buttons::OkOnly, Answer::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        whenBoxShows([](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
        EXPECT_EQ(msgBox("text", c.buttons, Icon::Information, "Escape"), c.expected);
    }
}

// A short message under a longer title: the box is wide enough for the desktop's title bar to
// show the whole title in bold beside its icon and buttons.
// A box shown while the program starts, before the window manager has activated its main window,
// is that window's dialog all the same: a box of its own would be covered by the main window once
// that is activated, and the program would wait for an answer the user cannot see.
TEST_F(MessageBoxTest, ABoxShownBeforeAnyWindowIsActiveStandsOverTheShownMainWindow) {
    QMainWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // The window manager has not activated it yet.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QApplication::setActiveWindow(nullptr);
    QT_WARNING_POP
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    QWidget* parent = &main;
    whenBoxShows([&parent](QMessageBox& box) {
        parent = box.parentWidget();
        box.reject();
    });
    msgBox("Unable to load car file:\n@LCU1.Cal", Buttons::OkOnly, Icon::Exclamation, "File Open");
    EXPECT_EQ(parent, &main);
}

// A box shown before the program has any window (while it starts, beside other programs started
// at the same time) is kept above the windows those map later; a box over a window of its own
// program is that window's dialog and needs no more.
TEST_F(MessageBoxTest, ABoxWithNoWindowOfItsProgramStaysAboveOtherWindows) {
    bool above = false;
    whenBoxShows([&above](QMessageBox& box) {
        above = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box.reject();
    });
    msgBox("Unable to load car file:\n@LCU1.Cal", Buttons::OkOnly, Icon::Exclamation, "File Open");
    EXPECT_TRUE(above);

    QMainWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    whenBoxShows([&above](QMessageBox& box) {
        above = box.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box.reject();
    });
    msgBox("Error loading track map", Buttons::OkOnly, Icon::Exclamation, "Load Track");
    EXPECT_FALSE(above);
}

TEST_F(MessageBoxTest, RealBoxesAreWideEnoughForTheirTitles) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    for (const char* title :
         {"Distance Plot", "Track Report", "Unable to read the track map of this folder"}) {
        SCOPED_TRACE(title);
        const int needed = QFontMetrics(bold).horizontalAdvance(title) + 100;
        int width = 0;
        whenBoxShows([&](QMessageBox& box) {
            width = box.width();
            box.button(QMessageBox::Ok)->click();
        });
        msgBox("No data", Buttons::OkOnly, Icon::Exclamation, title);
        EXPECT_GE(width, needed);
    }
}

}  // namespace
