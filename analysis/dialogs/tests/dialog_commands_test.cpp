// The main window's commands that open the channel and outing dialogs, and their refusals.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>

#include "analysis/dialogs/ui/dialog_commands.h"
#include "analysis/dialogs/ui/frmChlData.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "dialog_fixture.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/gui_app.h"

namespace analysis::dialogs::ui {
namespace {

class DialogCommands : public test::DialogFixture {
protected:
    void SetUp() override {
        test_support::guiApp();
        DialogFixture::SetUp();
        ASSERT_TRUE(host.settings().saveString("Paths", "SetupDirectory", dir.str()));
        auto store = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(store.ok());
        form = std::make_unique<mainwindow::ui::frmMDIForm>(std::move(*store));
        registerChannelDialogs(*form);
    }
    void TearDown() override { form.reset(); }

    platform::ui::ScopedMessageHandler boxes;
    std::unique_ptr<mainwindow::ui::frmMDIForm> form;
};

TEST_F(DialogCommands, EachCommandRefusesAFolderWithoutAnOuting) {
    const std::pair<const char*, const char*> cases[] = {
        {"mnuChlData", "Channel Data"},
        {"Toolbar1(19)", "Channel Data"},
        {"mnuEditOuting", "Comments"},
        {"Toolbar1(7)", "Comments"},
        {"mnuCalEdit", "Calibrations"},
        {"Toolbar1(21)", "Calibrations"},
        {"mnuECUCal(0)", "Edit ECU Calibration"},
        {"Toolbar1(22)", "Edit ECU Calibration"},
        {"mnuECUCal(1)", "Edit ECU Calibration"},
        {"mnuZeroChannels", "Zero Channels"},
        {"mnuSubset", "Export Subset"},
    };
    for (const auto& [name, title] : cases) {
        SCOPED_TRACE(name);
        const std::size_t before = boxes.requests().size();
        EXPECT_TRUE(form->actions().isBound(name));
        form->actions().setEnabled(name, true);
        ASSERT_TRUE(form->actions().trigger(name));
        ASSERT_EQ(boxes.requests().size(), before + 1);
        EXPECT_EQ(boxes.requests().back().title, title);
        EXPECT_EQ(boxes.requests().back().text, "No Outing Loaded");
    }
}

TEST_F(DialogCommands, ConvertedFilesCannotBeZeroedOrRecalibrated) {
    testdata::LoggerDataWriter w;
    w.channel(3, 3, 4, testdata::samplesF32(std::vector<float>(300, 1.0f))).loggedTime(3000).converted();
    ASSERT_TRUE(w.write(dir.path() / "CONV.CNV").ok());
    form->session().CurrentFolder = 0;
    form->session().CurrentOuting = 0;
    ASSERT_TRUE(form->OpenOutingFile(dir.file("CONV.CNV")));
    form->actions().setEnabled("mnuZeroChannels", true);
    ASSERT_TRUE(form->actions().trigger("mnuZeroChannels"));
    EXPECT_EQ(boxes.requests().back().text, "Cannot zero channels for a converted file");
    for (const char* name : {"mnuCalEdit", "mnuECUCal(0)", "mnuECUCal(1)"}) {
        SCOPED_TRACE(name);
        form->actions().setEnabled(name, true);
        ASSERT_TRUE(form->actions().trigger(name));
        EXPECT_EQ(boxes.requests().back().text, "Cannot edit calibration for a converted file");
        EXPECT_EQ(boxes.requests().back().title, "Edit ECU Calibration");
    }
}

TEST_F(DialogCommands, TheChannelTableOpensWithItsGroupNamesDialog) {
    form->session().CurrentFolder = 0;
    form->session().CurrentOuting = 0;
    ASSERT_TRUE(form->OpenOutingFile(writeOuting("RUN.DAT")));
    core::LapChannelRecord& trace = form->session().Folders[0].Outings[0].Laps[0].Channels[0];
    trace.SamplesValid = core::kTrue;
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        auto* table = qobject_cast<frmChlData*>(QApplication::activeModalWidget());
        ASSERT_NE(table, nullptr);
        seen = true;
        EXPECT_TRUE(table->findChild<QAction*>("mnuGroupNames")->isEnabled());
        table->reject();
    });
    form->actions().setEnabled("mnuChlData", true);
    ASSERT_TRUE(form->actions().trigger("mnuChlData"));
    EXPECT_TRUE(seen);
    // Closed without an edit: no samples are made again.
    EXPECT_EQ(trace.SamplesValid, core::kTrue);
}

}  // namespace
}  // namespace analysis::dialogs::ui
