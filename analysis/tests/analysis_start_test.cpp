// The analysis program's start in process: the splash with its title and version for a second,
// then the main window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdlib>

#include "analysis/analysis_program.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/mainwindow/settings_values.h"
#include "platform/core/cp1252.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "platform/ui/termination_watch.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

// Looks the splash up by object name among the top-level widgets and counts it only while it is
// visible, so a splash that is hidden but not yet deleted gives null, as does one never made.
QWidget* shownSplash() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "frmSplash" && w->isVisible()) return w;
    }
    return nullptr;
}

TEST(AnalysisStart, TheSplashShowsTheTitleAndVersionForASecondBeforeTheMainWindow) {
    test_support::guiApp();
    test_support::ScratchDir dir;
    const std::string home = dir.file("home");
    ASSERT_TRUE(sampledata::writeSampleInstall(home));
    ::setenv("QUORVANE_HOME", home.c_str(), 1);
    auto store = platform::SettingsStore::open(dir.file("settings.db"));
    ASSERT_TRUE(store.ok());
    platform::ui::ScopedMessageHandler messages;
    platform::ui::TerminationWatch watch;
    analysis::AnalysisProgram program(std::move(*store));

    // The starting values are the failing ones: mainShown begins true, so the check that the main
    // window was hidden can pass only if a look really met the splash and read the window's state.
    struct Seen {
        bool splash = false;
        QString name;
        QString version;
        bool mainShown = true;
    } seen;
    QTimer look;
    // Only the first look that finds the splash records anything; later ticks return at once, so a
    // main window shown afterwards cannot overwrite what was seen.
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* splash = shownSplash();
        if (splash == nullptr || seen.splash) return;
        seen.splash = true;
        seen.name = splash->findChild<QLabel*>("lblProductName")->text();
        seen.version = splash->findChild<QLabel*>("lblVersion")->text();
        seen.mainShown = program.main().isVisible();
    });
    // The looks run from the event loop while start() is still busy, since the test itself is
    // blocked in that call. At 20 ms apart, a one-second splash leaves room for about 50 of them.
    look.start(20);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(program.start(watch));
    const qint64 startMs = clock.elapsed();
    look.stop();

    EXPECT_TRUE(seen.splash);
    EXPECT_EQ(seen.name, "Data Analysis");
    // The version text is trimmed on the right before the comparison, so trailing blanks in it do
    // not count as a difference from the label.
    EXPECT_EQ(seen.version.toStdString(),
              "Version " + std::string(platform::trimRight(program.main().versionText())));
    EXPECT_FALSE(seen.mainShown);
    EXPECT_GE(startMs, 1000);
    EXPECT_EQ(shownSplash(), nullptr);
    EXPECT_TRUE(program.main().isVisible());
    EXPECT_TRUE(messages.requests().empty());
    program.main().close();
}

// The main window starts on the whole of the screen's available area. A stored value the program
// cannot read is used as its default for the run and stays stored through the close, and a window
// fitted into a workspace smaller than its remembered place keeps that place in the store.
TEST(AnalysisStart, TheMainWindowStartsLargeAndTheCloseKeepsWhatItCouldNotReadOrOnlyFitted) {
    test_support::guiApp();
    test_support::ScratchDir dir;
    const std::string home = dir.file("home");
    ASSERT_TRUE(sampledata::writeSampleInstall(home));
    ::setenv("QUORVANE_HOME", home.c_str(), 1);
    // Three texts are no number or truth value ("abc", "xyz", "maybe"), and 99999999999 is beyond
    // a 32-bit integer's 2147483647. The other rows are readable.
    const struct {
        const char* section;
        const char* name;
        const char* text;
    } stored[] = {
        {"Analysis\\Graph\\F0", "Active", "True"},
        {"Analysis\\Graph\\F0", "Left", "4200"},
        {"Analysis\\Graph\\F0", "Top", "3000"},
        {"Analysis\\Graph\\F0", "Height", "13000"},
        {"Analysis\\Graph\\F0", "Width", "abc"},
        {"Analysis\\UserOptions\\F0", "HistoBins", "xyz"},
        {"Analysis\\UserOptions\\F0", "PaintGrid", "maybe"},
        {"Analysis\\Channels", "Top", "99999999999"},
    };
    {
        // This store lives only in the inner block, so it is gone before the program's own store
        // opens the same file.
        auto store = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(store.ok());
        for (const auto& v : stored) ASSERT_TRUE((*store)->saveString(v.section, v.name, v.text));
    }
    auto store = platform::SettingsStore::open(dir.file("settings.db"));
    ASSERT_TRUE(store.ok());
    platform::ui::ScopedMessageHandler messages;
    platform::ui::TerminationWatch watch;
    {
        // The program is destroyed at the end of this block, so the store opened below reads what
        // is left after both the close and the destruction.
        analysis::AnalysisProgram program(std::move(*store));
        ASSERT_TRUE(program.start(watch));
        QWidget& main = program.main();
        EXPECT_TRUE(main.isMaximized());
        const QRect available = main.screen()->availableGeometry();
        // A window system may apply the maximised size only after later events, so the width is
        // waited for, with one pixel of slack: on 1920 available, 1919 is enough.
        ASSERT_TRUE(QTest::qWaitFor([&] { return main.frameGeometry().width() >= available.width() - 1; }));
        program.main().close();
    }
    auto after = platform::SettingsStore::open(dir.file("settings.db"));
    ASSERT_TRUE(after.ok());
    for (const auto& v : stored) {
        SCOPED_TRACE(std::string(v.section) + " " + v.name);
        // The default "absent" equals none of the stored texts, so a row that was deleted fails
        // here just as a rewritten one does.
        EXPECT_EQ((*after)->getString(v.section, v.name, "absent"), v.text);
    }
}

}  // namespace
