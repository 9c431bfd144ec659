/*
 * Lets tests run code written against CarTreeHost without a main window. One scratch folder serves
 * as setup, library and data directory and also holds settings.db. Car files are loaded and saved
 * by the shared::ui functions on the host's own CarStore, while calls meant for the window are
 * noted in public members for the test to read. writeCarFile puts a car file into such a folder,
 * to be called before the load that should find it.
 */
#pragma once
// The main window's part of the car tree and the car dialogs, over a private setup folder
// and settings store.

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/core/settings_store.h"
#include "shared/car_files.h"
#include "shared/car_tree_settings.h"
#include "tools/testsupport/scratch_dir.h"
#include "shared/ui/car_tree_host.h"
#include "shared/ui/setup_files.h"

namespace test_support {

class FakeCarTreeHost : public shared::ui::CarTreeHost {
public:
    explicit FakeCarTreeHost(const ScratchDir& dir) : m_setup(dir.str()), m_cars("8.0.22") {
        auto opened = platform::SettingsStore::open(dir.file("settings.db"));
        EXPECT_TRUE(opened.ok());
        m_settings = std::move(*opened);
    }
    platform::SettingsStore& settings() override { return *m_settings; }
    shared::CarStore& carStore() override { return m_cars; }
    std::string setupDirectory() const override { return m_setup; }
    std::string libsDirectory() const override { return m_setup; }
    std::string dataDirectory() const override { return m_setup; }
    // Padded with two blanks, unlike the version given to m_cars, so code comparing the two has to
    // allow for the padding.
    std::string dscVersion() const override { return "8.0.22  "; }
    int currentCar() const override { return m_current; }
    // Changes and stores the number only; the car's file is not read until LoadCarFile is called.
    void setCurrentCar(int car) override {
        m_current = car;
        (void)shared::saveCurrentCar(*m_settings, car);
    }
    void LoadCarFile() override { shared::ui::LoadCarFile(m_cars, m_setup, m_current); }
    bool SaveCarFile() override { return shared::ui::SaveCarFile(m_cars); }
    void setStatusPane(int pane, const QString& text) override { panes[pane] = text; }
    void openSetupItem(shared::SetupItem item) override { opened = static_cast<int>(item); }
    void openSupportItem(shared::SupportItem) override {}
    // Opens no menu and returns at once, so a test sets menuChoice before the call.
    int popupSetupsMenu(const QPoint&, bool pasteEnabled) override {
        lastPasteEnabled = pasteEnabled;
        return menuChoice;
    }
    void popupCarsMenu(const QPoint&, bool) override {}
    bool closing() const override { return false; }

    std::map<int, QString> panes;
    int opened = -1;
    int menuChoice = -1;
    bool lastPasteEnabled = false;
    int m_current = 1;

private:
    std::string m_setup;
    std::unique_ptr<platform::SettingsStore> m_settings;
    shared::CarStore m_cars;
};

/// Writes the car file of car n with its car and driver names.
inline void writeCarFile(const ScratchDir& dir, int car, const char* name, const char* driver) {
    // The empty braces initialize the fields not set below, so toBytes() writes no leftover
    // memory.
    shared::CarConfig record{};
    platform::storeText(record.FileMagic, "ZAQ LCU");
    platform::storeText(record.FileVersion, "8.0.22");
    platform::storeText(record.CarName, name);
    platform::storeText(record.DriverName, driver);
    const std::string path = shared::carFilePath(dir.str(), car).string();
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(platform::writeFileAtomically(path, record.toBytes()));
}

}  // namespace test_support
