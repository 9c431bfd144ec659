/*
 * Drives the about window, the tray menu and the message reporter in one process, without starting
 * a server. A QApplication has to exist before a widget is built, so the tests begin with guiApp.
 * The tray works on the about window it is handed, which is why the window is declared first and
 * outlives it. The reporter test crosses threads: a worker calls the report, and the box request
 * arrives once the GUI thread runs its event loop.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <thread>

#include <gtest/gtest.h>

#include "beamhub/ui/CAboutDlg.h"
#include "beamhub/ui/beamhub_tray.h"
#include "beamhub/ui/server_messages.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/form_fit.h"
#include "tools/testsupport/gui_app.h"

namespace {

TEST(CAboutDlg, ShowsProductVersionAndNoticeAndHidesOnOkAndEscape) {
    test_support::guiApp();
    beamhub::ui::CAboutDlg about;
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), "About");
    about.showAbout();
    ASSERT_TRUE(about.isVisible());
    EXPECT_EQ(about.findChild<QLabel*>("lblProductName")->text(), "beamhub");
    EXPECT_EQ(about.findChild<QLabel*>("lblVersion")->text(), "Version: 8.0.3");
    EXPECT_FALSE(about.findChild<QLabel*>("lblLegalNotice")->text().isEmpty());

    // The ways of hiding are tried on one object, shown again before each: a window that stayed
    // hidden, or was destroyed on closing, would fail the next step.
    QTest::mouseClick(about.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    about.showAbout();
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
    about.showAbout();
    about.close();
    EXPECT_FALSE(about.isVisible()) << "the close box hides the window";
}

TEST(CAboutDlg, ShowsItsTextsWholeInTheProgramsFont) {
    test_support::guiApp();
    beamhub::ui::CAboutDlg about;
    about.showAbout();
    const QStringList faults = test_support::textFitFaults(about);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

TEST(BeamhubTray, MenuOffersAboutAsDefaultAndExit) {
    test_support::guiApp();
    beamhub::ui::CAboutDlg about;
    beamhub::ui::BeamhubTray tray(about);
    EXPECT_EQ(tray.icon().toolTip(), "beamhub");
    auto actions = tray.menu().actions();
    // The separator counts as an action, hence three. The assertion stops the test here, since the
    // lines below index the list.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "About ..");
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), "Exit");
    EXPECT_EQ(tray.menu().defaultAction(), actions[0]);

    bool exitAsked = false;
    // A lambda connected without a context object runs directly in the emitting call, so exitAsked
    // is set by the time trigger() returns and no event loop is needed.
    QObject::connect(&tray, &beamhub::ui::BeamhubTray::exitRequested, [&] { exitAsked = true; });
    actions[0]->trigger();
    EXPECT_TRUE(about.isVisible());
    actions[2]->trigger();
    EXPECT_TRUE(exitAsked);
    EXPECT_FALSE(tray.show()) << "the offscreen desktop has no notification area";
}

// A failure that ends the program waits for its answer with the error icon; a notice the
// server serves past has the warning icon. Said on the receive thread, both become boxes on the
// GUI thread.
TEST(ServerMessages, AReceiveThreadMessageBecomesABoxOnTheGuiThread) {
    test_support::guiApp();
    const struct {
        beamhub::ui::ReportKind kind;
        platform::ui::Icon icon;
    } cases[] = {
        {beamhub::ui::ReportKind::Answered, platform::ui::Icon::Critical},
        {beamhub::ui::ReportKind::Notice, platform::ui::Icon::Exclamation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        QThread* boxThread = nullptr;
        std::vector<platform::ui::MessageRequest> seen;
        // The handler takes the request in place of a real box, so the Answered case does not stop
        // the test waiting for a click.
        platform::ui::ScopedMessageHandler handler([&](const platform::ui::MessageRequest& request) {
            boxThread = QThread::currentThread();
            seen.push_back(request);
            return platform::ui::MessageReply{};
        });
        QObject context;
        auto report = beamhub::ui::MakeMessageReporter(context, true, c.kind);
        // The thread is joined before the GUI thread handles events again. The report must
        // therefore return without waiting for the box, for either kind: if it waited, join()
        // would never come back. The request is then delivered inside qWaitFor.
        std::thread receiveThread([&] { report(beamhub::kReadPortFailed); });
        receiveThread.join();
        // A Qt Test wait macro would only return from the test on failure: wait and assert.
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }));
        EXPECT_EQ(boxThread, context.thread());
        EXPECT_EQ(seen[0].title, "beamhub");
        EXPECT_EQ(seen[0].text, QString::fromUtf8(beamhub::kReadPortFailed.data(),
                                                  static_cast<qsizetype>(beamhub::kReadPortFailed.size())));
        EXPECT_EQ(seen[0].icon, c.icon);
    }

    // Without a screen nobody could answer a box: the message goes to standard error only.
    EXPECT_FALSE(beamhub::ui::CanShowMessageBoxes());
}

}  // namespace
