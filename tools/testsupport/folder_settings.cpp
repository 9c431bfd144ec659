/*
 * Makes a subfolder per "Paths" setting in a scratch folder and stores its path under the same
 * name, stopping at the first failure, so earlier folders and settings then remain.
 */
#include "tools/testsupport/folder_settings.h"

#include <filesystem>
#include <system_error>

namespace test_support {

::testing::AssertionResult giveEveryFolder(platform::SettingsStore& store, const ScratchDir& dir) {
    for (const char* name :
         {"HexDirectory", "DataDirectory", "SetupDirectory", "TrackDirectory", "ReportDirectory",
          "MapDirectory", "LibsDirectory", "PathDirectory", "MathDirectory", "TelemDirectory"}) {
        std::error_code ec;
        std::filesystem::create_directories(dir.file(name), ec);
        // The error code decides, because create_directories also returns false for a folder that
        // already exists.
        if (ec)
            return ::testing::AssertionFailure() << "cannot make " << dir.file(name) << ": " << ec.message();
        if (auto saved = store.saveString("Paths", name, dir.file(name)); !saved)
            return ::testing::AssertionFailure() << "cannot store " << name << ": " << saved.message();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace test_support
