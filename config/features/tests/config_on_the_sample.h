#pragma once
// Test support of the configuration program's window tables: a sample install of its own, its
// car file carrying this program's version, the sample settings, and one first run of the program
// alone, so what a test then sees changed is its window's doing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "config/mainwindow/config_values.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/core/cp1252.h"
#include "platform/core/install_paths.h"
#include "platform/core/raw_write.h"
#include "platform/core/settings_store.h"
#include "shared/car_files.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/scratch_dir.h"

namespace config_test {

class ConfigOnTheSample : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::guiApp();
        ASSERT_TRUE(sampledata::writeSampleInstall(m_home).ok());
        // The car file carries the version of the program that saves it.
        const auto car = shared::carFilePath(m_home / "Setup", 1);
        auto bytes = platform::readFile(car.string());
        ASSERT_TRUE(bytes.ok());
        auto record = shared::CarConfig::fromBytes(*bytes);
        ASSERT_TRUE(record.ok());
        platform::storeText(record->FileVersion, config::versionText());
        ASSERT_TRUE(platform::writeFileAtomically(car.string(), record->toBytes()).ok());
        m_previousHome = platform::installRoot();
        ::setenv("QUORVANE_HOME", m_home.c_str(), 1);
        {
            auto store = platform::SettingsStore::open(m_settings);
            ASSERT_TRUE(store);
            ASSERT_TRUE(sampledata::writeSampleSettings(**store, "").ok());
        }
        // A first run of the program alone: what it writes of its own at its start and close is
        // no window's doing.
        runConfig([](config::frmMDIForm&) {});
    }
    void TearDown() override { ::setenv("QUORVANE_HOME", m_previousHome.c_str(), 1); }

    void runConfig(const std::function<void(config::frmMDIForm&)>& work) {
        auto store = platform::SettingsStore::open(m_settings);
        ASSERT_TRUE(store);
        config::frmMDIForm main(std::move(*store));
        ASSERT_TRUE(test_support::holdTick(main));  // the test runs the tick
        ASSERT_TRUE(main.start());
        work(main);
        main.close();
    }

    test_support::ScratchDir m_scratch;
    std::filesystem::path m_home = m_scratch.path() / "home";
    std::string m_settings = (m_scratch.path() / "settings.db").string();
    std::string m_previousHome;
};

}  // namespace config_test
