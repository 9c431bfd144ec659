#pragma once
// The main window the lap dialogs' GUI tests open them from: over its own settings database in
// a scratch folder that is also the setup folder (with a channel descriptor file), the lap
// dialogs' commands joined, and tree rebuilds counted.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/laps/tests/outing_file_fixture.h"
#include "analysis/laps/ui/lap_commands.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/gui_app.h"

namespace analysis::laps::test {

class LapWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::guiApp();
        testdata::DescriptorFileWriter descriptors;
        descriptors.fillTo(1027);
        ASSERT_TRUE(descriptors.write(dir.path() / "CHANNEL.DSC").ok());
        auto store = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE((*store)->saveString("Paths", "SetupDirectory", dir.str()));
        form = std::make_unique<mainwindow::ui::frmMDIForm>(std::move(*store));
        form->session().SetupDirectory = dir.str();
        ui::registerLapDialogs(*form);
        form->loadTreeData = [this] { ++treeLoads; };
    }
    void TearDown() override { form.reset(); }

    std::string file() const { return dir.file("RUN.DAT"); }
    core::OutingRecord& outing() { return form->session().Folders[0].Outings[0]; }
    std::vector<std::int32_t> starts() { return lapStarts(outing()); }

    test_support::ScratchDir dir;
    platform::ui::ScopedMessageHandler boxes;
    std::unique_ptr<mainwindow::ui::frmMDIForm> form;
    int treeLoads = 0;
};

}  // namespace analysis::laps::test
