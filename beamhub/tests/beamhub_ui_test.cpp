#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "beamhub/ui/CAboutDlg.h"
#include "beamhub/ui/beamhub_tray.h"

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "beamhub_ui_tests";
    static char* argv[] = {name, nullptr};
    // Lives to the end of the process: destroying it among the static objects crashes.
    static auto* instance = new QApplication(argc, argv);
    return *instance;
}

TEST(CAboutDlg, ShowsProductVersionAndNoticeAndHidesOnOkAndEscape) {
    app();
    beamhub::ui::CAboutDlg about;
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), "About");
    about.showAbout();
    ASSERT_TRUE(about.isVisible());
    EXPECT_EQ(about.findChild<QLabel*>("lblProductName")->text(), "beamhub");
    EXPECT_EQ(about.findChild<QLabel*>("lblVersion")->text(), "Version: 8.0.3");
    EXPECT_FALSE(about.findChild<QLabel*>("lblLegalNotice")->text().isEmpty());

    QTest::mouseClick(about.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    about.showAbout();
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
    about.showAbout();
    about.close();
    EXPECT_FALSE(about.isVisible()) << "the close box hides the window";
}

TEST(BeamhubTray, MenuOffersAboutAsDefaultAndExit) {
    app();
    beamhub::ui::CAboutDlg about;
    beamhub::ui::BeamhubTray tray(about);
    EXPECT_EQ(tray.icon().toolTip(), "beamhub");
    auto actions = tray.menu().actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), "About ..");
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), "Exit");
    EXPECT_EQ(tray.menu().defaultAction(), actions[0]);

    bool exitAsked = false;
    QObject::connect(&tray, &beamhub::ui::BeamhubTray::exitRequested, [&] { exitAsked = true; });
    actions[0]->trigger();
    EXPECT_TRUE(about.isVisible());
    actions[2]->trigger();
    EXPECT_TRUE(exitAsked);
    EXPECT_FALSE(tray.show()) << "the offscreen desktop has no notification area";
}

}  // namespace
