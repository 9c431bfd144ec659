// The channel dialogs opened through the program's menus on the sample, left open while another
// program saves the channel descriptor file: the main window's own timer follows the file under
// them (its time-out given by the test), and each shows the other program's value.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QDialog>
#include <QLineEdit>

#include "analysis/tests/analysis_on_the_sample.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/channel_descriptors.h"
#include "tools/testsupport/held_tick.h"
#include "tools/testsupport/next_dialog.h"

namespace {

class OpenDialogsFollow : public analysis_test::AnalysisOnTheSample {};

TEST_F(OpenDialogsFollow, EachChannelDialogShowsAnotherProgramsSaveAtTheMainWindowsTick) {
    struct Dialog {
        const char* command;
        const char* box;
        float shared::ChannelDescriptor::*field;
    };
    const Dialog dialogs[] = {
        {"mnuChannelScalings", "txtscale(1)", &shared::ChannelDescriptor::UpperScale},
        {"mnuEvents", "txtEventLimit", &shared::ChannelDescriptor::EventLimit},
    };
    const std::string setup = home + "/Setup";
    float theirs = 300.0f;
    for (const Dialog& d : dialogs) {
        SCOPED_TRACE(d.command);
        theirs += 1.0f;
        const auto& folder = program->main().session().currentFolder();
        const auto& outing =
            folder.Outings[static_cast<std::size_t>(program->main().session().CurrentOuting)];
        const std::int16_t channel = folder.CurrentChannel;
        ASSERT_GE(channel, 0);
        const std::int16_t index = outing.Channels.at(static_cast<std::size_t>(channel)).DescriptorIndex;
        bool opened = false;
        auto watch = test_support::onNextDialog<QDialog>([&](QDialog& dialog) {
            opened = true;
            auto* box = dialog.findChild<QLineEdit*>(d.box);
            ASSERT_NE(box, nullptr);
            shared::ChannelDescriptorTable there;
            ASSERT_TRUE(shared::ReadChannelDescriptors(setup, there));
            shared::ChannelDescriptor x = there.Descriptors.at(static_cast<std::size_t>(index));
            x.*d.field = theirs;
            ASSERT_TRUE(shared::UpdateChannelDescriptor(setup, there, x, platform::fetchText(x.ChannelName)));
            // The main window's own timer gives the tick: the dialog stands open as the user left it.
            ASSERT_TRUE(test_support::runTick(program->main()));
            EXPECT_EQ(static_cast<float>(platform::Val(box->text().toStdString())), theirs)
                << "shows " << box->text().toStdString();
            dialog.reject();
        });
        ASSERT_TRUE(program->main().actions().trigger(d.command));
        watch.wait();
        EXPECT_TRUE(opened);
    }
    EXPECT_TRUE(messages.requests().empty());
}

}  // namespace
