#include "platform/ui/termination_watch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <QtTest/QSignalSpy>

#include <csignal>
#include <functional>

#include "platform/ui/message_box.h"
#include "tools/testsupport/gui_app.h"

namespace {

using namespace platform::ui;

class TerminationWatchTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::guiApp(); }
    void TearDown() override {
        // The request ended every event loop of the thread and keeps new ones from running
        // until the main loop runs again: run it once, so later tests have loops again.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

    /// Sends SIGTERM to this process once `ready` holds, checked from the event loop.
    static void terminateWhen(std::function<bool()> ready, int triesLeft = 400) {
        QTimer::singleShot(5, qApp, [ready = std::move(ready), triesLeft]() mutable {
            if (ready() || triesLeft == 0) {
                ::raise(SIGTERM);
            } else {
                terminateWhen(std::move(ready), triesLeft - 1);
            }
        });
    }
    static bool aBoxWaits() { return QApplication::activeModalWidget() != nullptr; }
};

// A message box waiting for the user is answered as Escape answers it, once; after that no box
// or dialog waits: each answers at once, as the program's closing may still ask.
TEST_F(TerminationWatchTest, AWaitingMessageBoxIsAnsweredAndNothingWaitsAfterwards) {
    TerminationWatch watch;
    QSignalSpy requests(&watch, &TerminationWatch::terminationRequested);
    terminateWhen(aBoxWaits);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(msgBox("Save the changes?", Buttons::YesNoCancel, Icon::Question, "Math"), Answer::Cancel);
    EXPECT_TRUE(watch.requested());
    EXPECT_EQ(requests.count(), 1);

    EXPECT_EQ(msgBox("Delete the outing?", Buttons::YesNo, Icon::Question, "Delete"), Answer::No);
    EXPECT_EQ(msgBox("Warning : No HTML Help file found", Buttons::OkOnly), Answer::Ok);
    EXPECT_FALSE(inputBox("Folder name", "Edit Folder", "Practice").has_value());
    QDialog later;
    EXPECT_EQ(later.exec(), QDialog::Rejected);
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(requests.count(), 1);
}

// Whatever waits (a modal dialog, a pop-up menu, the program's main loop) ends on the request.
TEST_F(TerminationWatchTest, ModalDialogsPopUpMenusAndEventLoopsEnd) {
    struct Case {
        const char* what;
        std::function<bool()> wait;  // true when it ended as a refusal would
    };
    const Case cases[] = {
        {"a modal dialog",
         [] {
             QDialog dialog;
             terminateWhen(aBoxWaits);
             return dialog.exec() == QDialog::Rejected;
         }},
        {"a pop-up menu",
         [] {
             QMenu menu;
             menu.addAction("Properties");
             terminateWhen([&menu] { return menu.isVisible(); });
             return menu.exec(QPoint(10, 10)) == nullptr;
         }},
        {"the idle main loop",
         [] {
             QEventLoop loop;
             QTimer::singleShot(50, qApp, [] { ::raise(SIGTERM); });
             return loop.exec() == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TerminationWatch watch;
        QSignalSpy requests(&watch, &TerminationWatch::terminationRequested);
        EXPECT_TRUE(c.wait());
        EXPECT_EQ(requests.count(), 1);
        TearDown();  // loops run again for the next case
    }
}

// With the watch gone (a test, or the end of a program) message boxes are asked as before.
TEST_F(TerminationWatchTest, TheEndingIsOverWhenTheWatchGoes) {
    {
        TerminationWatch watch;
        QEventLoop loop;
        QTimer::singleShot(10, qApp, [] { ::raise(SIGTERM); });
        loop.exec();
        ASSERT_TRUE(watch.requested());
    }
    TearDown();
    ScopedMessageHandler messages;
    messages.queueAnswer(Answer::Yes);
    EXPECT_EQ(msgBox("Overwrite?", Buttons::YesNo), Answer::Yes);
    EXPECT_EQ(messages.requests().size(), 1u);
}

}  // namespace
