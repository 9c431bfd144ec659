#pragma once
// The analysis program on the sample install, for the tables of its editor windows: the program
// started on a scratch install and settings with the sample outing reopened, a window opened
// through its menu entry, and the steps that drive it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QDialog>
#include <QPushButton>

#include "analysis/analysis_program.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/scratch_dir.h"

namespace editor_windows {

namespace fs = std::filesystem;

inline void pressOK(QDialog& window) {
    auto* ok = window.findChild<QPushButton*>("cmdOK");
    ASSERT_NE(ok, nullptr) << window.objectName().toStdString() << " has no OK";
    ok->click();
}

// OKs the next dialog that `open` opens.
inline void okNextDialog(const std::function<void()>& open) {
    bool opened = false;
    auto watch = test_support::onNextDialog<QDialog>([&](QDialog& d) {
        opened = true;
        pressOK(d);
        if (d.isVisible()) d.reject();
    });
    open();
    watch.wait();
    EXPECT_TRUE(opened);
}

template <class T>
T& control(QWidget& window, const char* name) {
    T* c = window.findChild<T*>(name);
    if (c == nullptr) ADD_FAILURE() << window.objectName().toStdString() << " has no " << name;
    return *c;
}

// The modification time of every file below a folder but the settings store's, which the
// rows stand for.
inline std::map<std::string, fs::file_time_type> fileTimes(const fs::path& folder) {
    std::map<std::string, fs::file_time_type> times;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_regular_file() && !name.starts_with("settings.db"))
            times[name] = entry.last_write_time();
    }
    return times;
}

class EditorWindows : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::guiApp();
        ASSERT_TRUE(sampledata::writeSampleInstall(home));
        // An hour back, so that a write shows in a file's time whatever the clock's step.
        for (const auto& [name, time] : fileTimes(home))
            fs::last_write_time(home + "/" + name, time - std::chrono::hours(1));
        ::setenv("QUORVANE_HOME", home.c_str(), 1);
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(sampledata::writeSampleSettings(**store, ""));
        ASSERT_TRUE(sampledata::writeSampleAnalysisState(**store, home));
        program.emplace(std::move(*store));
        ASSERT_TRUE(program->main().MDIForm_Load());
        program->main().show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(program->main().session().currentFolder().Outings[0].Loaded)
            << "the sample outing did not reopen";
    }
    void TearDown() override {
        if (program) program->main().close();
        program.reset();
    }

    // Opens a window through its menu entry and runs `inside` on it while it is open.
    void openAndRun(const char* command, const char* windowName,
                    const std::function<void(QDialog&)>& inside) {
        bool opened = false;
        auto watch = test_support::onNextDialog<QDialog>([&](QDialog& w) {
            opened = true;
            EXPECT_EQ(w.objectName().toStdString(), windowName);
            inside(w);
            if (w.isVisible()) w.reject();  // OK refused: the case fails, the run goes on
        });
        ASSERT_TRUE(program->main().actions().trigger(command)) << command;
        watch.wait();
        ASSERT_TRUE(opened);
        QCoreApplication::processEvents();
    }

    test_support::ScratchDir dir;
    const std::string home = dir.file("home");
    const std::string settingsPath = dir.file("settings.db");
    platform::ui::ScopedMessageHandler messages;
    std::optional<analysis::AnalysisProgram> program;
};

}  // namespace editor_windows
