#include "analysis/testsupport/sample_main_window.h"

#include <QTest>

#include <cstdlib>

#include "platform/core/settings_store.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/gui_app.h"

namespace analysis::test {

void SampleMainWindow::SetUp() {
    test_support::guiApp();
    ASSERT_TRUE(sampledata::writeSampleInstall(home).ok());
    ::setenv("QUORVANE_HOME", home.c_str(), 1);
}

void SampleMainWindow::TearDown() {
    if (main) main->close();
    main.reset();  // while the test's own members it may reach are still there
}

void SampleMainWindow::makeMain() {
    auto store = platform::SettingsStore::open(m_scratch.file("settings.db"));
    ASSERT_TRUE(store.ok());
    main = std::make_unique<mainwindow::ui::frmMDIForm>(std::move(*store));
}

void SampleMainWindow::startMain() {
    ASSERT_TRUE(main->MDIForm_Load());
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
}

}  // namespace analysis::test
