#pragma once
// The configuration program started on a scratch install, as the window tests of the main window
// start it: its settings store in the scratch folder, every folder of the install given to it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/core/settings_store.h"
#include "tools/testsupport/folder_settings.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/scratch_dir.h"

namespace config_test {

/// Starts the program into `main` on `dir`, its tick held (held_tick.h): the test runs it. `layOut` may
/// change the install before the start (a folder linked into place); `settings`, where given, keeps the store
/// the program was given.
inline ::testing::AssertionResult startConfig(const test_support::ScratchDir& dir,
                                              std::unique_ptr<config::frmMDIForm>& main,
                                              const std::function<void()>& layOut = {},
                                              platform::SettingsStore** settings = nullptr) {
    test_support::guiApp();
    auto opened = platform::SettingsStore::open(dir.file("settings.db"));
    if (!opened.ok()) return ::testing::AssertionFailure() << "the settings cannot be opened";
    if (settings) *settings = opened->get();
    if (auto given = test_support::giveEveryFolder(**opened, dir); !given) return given;
    if (layOut) layOut();
    main = std::make_unique<config::frmMDIForm>(std::move(*opened));
    if (auto held = test_support::holdTick(*main); !held) return held;
    if (!main->start()) return ::testing::AssertionFailure() << "the program did not start";
    return ::testing::AssertionSuccess();
}

}  // namespace config_test
