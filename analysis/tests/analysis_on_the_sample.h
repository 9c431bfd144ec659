#pragma once
// Test support of the analysis program's window tables: a sample install of its own with the
// sample settings, the program started on them with the sample outing reopened, and its windows
// opened through the program's menus.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "analysis/analysis_program.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/reports/ui/frmOpenReports.h"
#include "analysis/track/ui/frmTrackReport.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis_test {

/// In the Channel Table window, Edit Channel on the channel of row `row`: `inside` runs on the
/// editor while it is open (one left open is cancelled), and the table is closed after it.
inline void editChannelOfTable(QDialog& table, int row, const std::function<void(QDialog&)>& inside) {
    auto* list = table.findChild<QTreeWidget*>("lvwData");
    ASSERT_NE(list, nullptr);
    list->setCurrentItem(list->topLevelItem(row));
    bool opened = false;
    auto watch = test_support::onNextDialog<QDialog>([&](QDialog& editor) {
        opened = true;
        inside(editor);
        if (editor.isVisible()) editor.reject();
    });
    table.findChild<QAction*>("mnuEditChannel")->trigger();
    watch.wait();
    EXPECT_TRUE(opened);
    table.findChild<QAction*>("mnuClose")->trigger();
}

/// Excel Reports, the sample's track report "Corner Speeds" opened in its list: the folder's track
/// report window, drawn; none (a failure added) where it did not open.
inline analysis::track::ui::frmTrackReport* openCornerSpeeds(analysis::mainwindow::ui::frmMDIForm& main) {
    bool listed = false;
    auto watch = test_support::onNextDialog<analysis::reports::ui::frmOpenReports>(
        [&](analysis::reports::ui::frmOpenReports& open) {
            for (int i = 0; i < open.lvwReports->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = open.lvwReports->topLevelItem(i);
                if (item->text(1).trimmed() != "Corner Speeds") continue;
                listed = true;
                open.lvwReports->setCurrentItem(item);
                emit open.lvwReports->itemClicked(item, 0);
            }
            open.cmdOpen->click();
        });
    main.actions().setEnabled("mnuReport", true);
    EXPECT_TRUE(main.actions().trigger("mnuReport"));
    EXPECT_TRUE(watch.wait());
    EXPECT_TRUE(listed) << "Excel Reports lists no Corner Speeds";
    QCoreApplication::processEvents();
    auto* window = dynamic_cast<analysis::track::ui::frmTrackReport*>(
        main.folderWindow(analysis::mainwindow::WindowKind::TrackReport));
    EXPECT_NE(window, nullptr) << "no track report window";
    if (window) window->DrawTrackReport();
    return window;
}

class AnalysisOnTheSample : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override {
        if (program) program->main().close();
        program.reset();
    }

    /// Makes the sample install and settings, runs `beforeStart` on them, then starts the program
    /// on them; the sample outing must reopen.
    void start(const std::function<void(platform::SettingsStore&)>& beforeStart = {}) {
        install(beforeStart);
        launch();
    }

    /// Makes the sample install and settings and runs `beforeStart` on them; the program is not
    /// started.
    void install(const std::function<void(platform::SettingsStore&)>& beforeStart = {}) {
        test_support::guiApp();
        ASSERT_TRUE(sampledata::writeSampleInstall(home));
        ::setenv("QUORVANE_HOME", home.c_str(), 1);
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(sampledata::writeSampleSettings(**store, ""));
        ASSERT_TRUE(sampledata::writeSampleAnalysisState(**store, home));
        if (beforeStart) beforeStart(**store);
    }

    /// Starts the program on the install and settings as they stand; the sample outing must reopen.
    void launch() {
        auto store = platform::SettingsStore::open(settingsPath);
        ASSERT_TRUE(store.ok());
        program.emplace(std::move(*store));
        ASSERT_TRUE(test_support::holdTick(program->main()));  // the test runs the tick
        ASSERT_TRUE(program->main().MDIForm_Load());
        program->main().show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(program->main().session().currentFolder().Outings[0].Loaded)
            << "the sample outing did not reopen";
    }

    /// Opens a window through the main window's menu entry and runs `inside` on it while it is
    /// open (as a modal dialog); a window left open is cancelled. With `windowName`, the window
    /// must be that form.
    void openAndRun(const char* command, const char* windowName,
                    const std::function<void(QDialog&)>& inside) {
        bool opened = false;
        auto watch = test_support::onNextDialog<QDialog>([&](QDialog& w) {
            opened = true;
            if (windowName) {
                EXPECT_EQ(w.objectName().toStdString(), windowName);
            }
            inside(w);
            if (w.isVisible()) w.reject();  // OK refused: the case fails, the run goes on
        });
        ASSERT_TRUE(program->main().actions().trigger(command)) << command;
        watch.wait();
        ASSERT_TRUE(opened) << command;
        QCoreApplication::processEvents();
    }

    /// Define Math Channels' New, a new channel named `name`: `inside` runs on its Math Scalings
    /// window, then OK there where it still stands; Define Math closes unsaved. Whether Math
    /// Scalings opened.
    bool newMathScales(const std::string& name, const std::function<void(QDialog&)>& inside) {
        std::unique_ptr<test_support::NextDialogWatch> scales;
        bool opened = false;
        messages.queueAnswer(platform::ui::Answer::No);  // "Save Math Changes ?" as Define Math closes
        openAndRun("mnuDefineMath", "frmEditMath", [&](QDialog& editMath) {
            auto naming = test_support::onNextDialog<QDialog>([&](QDialog& newMath) {
                newMath.findChild<QLineEdit*>("txtDataIn")->setText(QString::fromStdString(name));
                scales = std::make_unique<test_support::NextDialogWatch>([&](QWidget& w) {
                    auto* window = qobject_cast<QDialog*>(&w);
                    if (!window || w.objectName() != "frmMathScales") return false;
                    opened = true;
                    inside(*window);
                    if (w.isVisible()) w.findChild<QPushButton*>("cmdOK")->click();
                    return true;
                });
                newMath.findChild<QPushButton*>("cmdOK")->click();
            });
            editMath.findChild<QAction*>("mnuDefineNew")->trigger();
            EXPECT_TRUE(naming.wait());
            ASSERT_NE(scales, nullptr);
            EXPECT_TRUE(scales->wait());
            editMath.reject();
        });
        return opened;
    }

    test_support::ScratchDir dir;
    const std::string home = dir.file("home");
    const std::string settingsPath = dir.file("settings.db");
    platform::ui::ScopedMessageHandler messages;
    std::optional<analysis::AnalysisProgram> program;
};

}  // namespace analysis_test
