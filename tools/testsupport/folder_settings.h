#pragma once
// Test support: the ten folders of the programs' "Paths" settings made inside a scratch folder,
// each named after its setting, and the settings pointing at them, so a program started on the
// store works in the test's own folder.

#include <gtest/gtest.h>

#include "platform/core/settings_store.h"
#include "tools/testsupport/scratch_dir.h"

namespace test_support {

/// Makes "HexDirectory", "DataDirectory" ... "TelemDirectory" in `dir` and stores each path under
/// "Paths". ASSERT_TRUE it: a failure names the folder or setting.
::testing::AssertionResult giveEveryFolder(platform::SettingsStore& store, const ScratchDir& dir);

}  // namespace test_support
