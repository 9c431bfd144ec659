// The configuration program and the analysis program on one settings store: a folder chosen in
// one stands when the other closes later.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/mainwindow/ui/frmSetPath.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/ui/folder_tree_model.h"
#include "shared/ui/frmLCUPaths.h"
#include "tools/testsupport/folder_settings.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/next_dialog.h"
#include "tools/testsupport/program_process.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

// Both programs started on one store; the folder chooser behind the "..." of Register LCU(s)
// picks another folder in config, which closes first; analysis, closing later, leaves it.
TEST(SharedSettingsStore, AFolderChosenInConfigStandsWhenAnalysisClosesLater) {
    test_support::guiApp();
    test_support::ScratchDir dir;
    const std::string settingsPath = dir.file("settings.db");
    const std::string home = dir.file("home");
    std::filesystem::create_directories(home);
    std::ofstream(home + "/Vantrel2.chm") << "help";  // no help warning to answer
    auto opened = platform::SettingsStore::open(settingsPath);
    ASSERT_TRUE(opened.ok());
    ASSERT_TRUE(test_support::giveEveryFolder(**opened, dir));
    const std::string chosen = dir.file("Chosen");
    std::filesystem::create_directories(chosen);

    platform::ui::ScopedMessageHandler messages;
    platform::SettingsStore& store = **opened;
    config::frmMDIForm config(std::move(*opened));
    ASSERT_TRUE(config.start());  // writes the channel descriptor file analysis needs
    config.folderChooser = [&config] {
        return config::frmSetPath::choose(&config, config.paths().PathDirectory);
    };

    test_support::ProgramProcess analysis(ANALYSIS_PROGRAM, home, settingsPath);
    ASSERT_TRUE(analysis.start());
    // Its start-up is done once it has written the default channel groups.
    ASSERT_TRUE(
        test_support::waitUntil([&] { return store.getAllSettings("Analysis\\Groups").size() == 8u; }, 20000))
        << analysis.errorText();

    {
        auto registration =
            test_support::onNextDialog<shared::ui::frmLCUPaths>([&](shared::ui::frmLCUPaths& form) {
                auto chooser =
                    test_support::onNextDialog<config::frmSetPath>([&](config::frmSetPath& picker) {
                        auto* list = picker.findChild<QTreeView*>("Dir1");
                        auto* model = qobject_cast<shared::ui::FolderTreeModel*>(list->model());
                        list->setCurrentIndex(model->indexOf(QString::fromStdString(chosen)));
                        QTest::mouseClick(picker.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
                    });
                QTest::mouseClick(form.findChild<QPushButton*>("cmdBrowse"), Qt::LeftButton);
                EXPECT_TRUE(chooser.wait());
                QTest::mouseClick(form.findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
            });
        config.findChild<QAction*>("mnuRegister")->trigger();
        ASSERT_TRUE(registration.wait());
    }
    ASSERT_EQ(config.paths().PathDirectory, chosen);
    config.close();
    ASSERT_EQ(store.getString("Paths", "PathDirectory"), chosen);

    ASSERT_TRUE(analysis.terminateAndWait(10000)) << analysis.errorText();
    EXPECT_EQ(store.getString("Paths", "PathDirectory"), chosen);
    EXPECT_EQ(store.getString("Paths", "DataDirectory"), dir.file("DataDirectory"));
}

}  // namespace
