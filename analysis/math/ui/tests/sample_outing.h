#pragma once
// What the math editors' window tests start from: the sample install in a scratch folder with
// the given setup files, its math channels loaded and SAMPLE01.DAT opened into folder 0, and
// the editors' dialogs replaced by recorders that answer as the test says.

#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/core/outing_open.h"
#include "analysis/math/math_engine.h"
#include "analysis/math/ui/editor_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/ui/recording_surface.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::math::test {

class SampleOuting : public ::testing::Test {
protected:
    /// Writes each (name, text) into the setup folder, loads the math channels and opens the outing.
    void openSample(const std::vector<std::pair<std::string, std::string>>& setupFiles) {
        test_support::guiApp();
        ASSERT_TRUE(sampledata::writeSampleInstall(scratch.path()).ok());
        session.SetupDirectory = (scratch.path() / "Setup").string();
        for (const auto& [name, text] : setupFiles)
            std::ofstream(scratch.path() / "Setup" / name, std::ios::binary) << text;
        (void)math.Load(session);
        core::OutingOpenServices services;
        services.Math = &math;
        ASSERT_TRUE(
            core::OpenOutingFile(session, (scratch.path() / "Data" / "SAMPLE01.DAT").string(), services)
                .Opened);
    }

    void replaceDialogs(ui::EditorDialogs& dialogs) {
        dialogs.pickNames = [this](QWidget*, const std::vector<std::string>& names) {
            pickerNames = names;
            return picked;
        };
        dialogs.chooseFile = [this](QWidget*, const shared::ui::SetupFileDialog& d) {
            fileTitles.push_back(d.title);
            return chosenFile;
        };
        dialogs.print = [this](QWidget*, const auto& draw) {
            draw(printer, [] {});
            return true;
        };
    }

    std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test_support::ScratchDir scratch;
    core::AnalysisSession session;
    MathChannels math;
    platform::ui::ScopedMessageHandler messages;
    std::optional<std::vector<int>> picked;  // the chooser's answer
    std::vector<std::string> pickerNames;    // what the chooser was shown
    QString chosenFile;                      // the file dialogs' answer
    std::vector<QString> fileTitles;         // the file dialogs' titles, in order
    platform::ui::RecordingSurface printer{12000, 16000};
};

}  // namespace analysis::math::test
