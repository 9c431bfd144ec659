// Where the configuration program says a logger's downloads go, on the sample install: Register
// LCU(s) shows, for each car, the folder the download program writes that car's logger's next
// data file into, also once the program has closed.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <QAction>
#include <QLineEdit>

#include "config/features/tests/config_on_the_sample.h"
#include "logpull/outing_download.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/car_registration.h"
#include "shared/folder_paths.h"
#include "shared/ui/frmLCUPaths.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/next_dialog.h"

namespace {

namespace fs = std::filesystem;

class DownloadFolderOnTheSample : public config_test::ConfigOnTheSample {};

// Register LCU(s) showed the configuration program's own data folder (Data) for a registration
// without a folder, while the download program, whose default data folder is Sample, wrote the
// sample logger's outings into Sample, before and after the program closed.
TEST_F(DownloadFolderOnTheSample, RegisterLcusShowsWhereTheNextDownloadGoes) {
    struct Case {
        const char* name;
        std::function<void(platform::SettingsStore&)> set;
        fs::path expected;
    };
    const fs::path own = m_home / "Car1";
    fs::create_directories(own);
    const Case cases[] = {
        {"the sample's settings: no data folder, no folder of car 1's own", [](platform::SettingsStore&) {},
         m_home / "Sample"},
        {"a data folder stored",
         [&](platform::SettingsStore& s) {
             ASSERT_TRUE(
                 s.saveString(shared::kPathsSection, shared::kDataDirectoryName, (m_home / "Data").string()));
         },
         m_home / "Data"},
        {"car 1's registration names a folder",
         [&](platform::SettingsStore& s) {
             ASSERT_TRUE(s.saveString(shared::lcuSection(1), "Download", own.string()));
         },
         own},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto store = platform::SettingsStore::open(m_settings);
            ASSERT_TRUE(store);
            ASSERT_TRUE((*store)->deleteValue(shared::kPathsSection, shared::kDataDirectoryName));
            ASSERT_TRUE((*store)->deleteValue(shared::lcuSection(1), "Download"));
            c.set(**store);
        }
        platform::ui::ScopedMessageHandler messages;
        std::string shown;
        runConfig([&](config::frmMDIForm& main) {
            auto watch =
                test_support::onNextDialog<shared::ui::frmLCUPaths>([&](shared::ui::frmLCUPaths& dialog) {
                    shown = dialog.pathBox(0)->text().toStdString();
                    dialog.reject();
                });
            main.findChild<QAction*>("mnuRegister")->trigger();
            EXPECT_TRUE(watch.wait());
        });
        EXPECT_TRUE(messages.requests().empty()) << messages.requests()[0].text.toStdString();
        // The next download, after the program closed.
        auto store = platform::SettingsStore::open(m_settings);
        ASSERT_TRUE(store);
        const auto next = logpull::dataFileFolder(**store, sampledata::kSampleLoggerSerial);
        ASSERT_TRUE(next.unread.empty()) << next.unread;
        EXPECT_EQ(fs::weakly_canonical(next.folder), fs::weakly_canonical(c.expected));
        EXPECT_EQ(fs::weakly_canonical(shown), fs::weakly_canonical(next.folder)) << shown;
    }
}

}  // namespace
