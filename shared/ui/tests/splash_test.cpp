#include "shared/ui/frmSplash.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include "tools/testsupport/gui_app.h"

namespace {

// The splash shows the program's title and version, stays up for the time asked while the
// program's events keep running, and is gone afterwards.
TEST(Splash, ShowsTitleAndVersionForItsTimeThenCloses) {
    test_support::guiApp();
    shared::ui::frmSplash splash("Configuration", "8.0.22");
    EXPECT_EQ(splash.findChild<QLabel*>("lblProductName")->text(), "Configuration");
    EXPECT_EQ(splash.findChild<QLabel*>("lblVersion")->text(), "Version 8.0.22");
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::SplashScreen));

    bool shownWhileWaiting = false;
    QTimer::singleShot(100, [&] { shownWhileWaiting = splash.isVisible(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(splash.showFor(std::chrono::milliseconds(400)));
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_FALSE(splash.isVisible());
    // The label texts fit in the window.
    for (auto* label : splash.findChildren<QLabel*>()) {
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
            << label->objectName().toStdString();
    }
}

}  // namespace
