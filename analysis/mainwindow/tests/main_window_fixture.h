#pragma once
// A session fixture whose outings open through a main window, offscreen, over the fixture's own
// settings store and set-up folder.

#include <gtest/gtest.h>

#include <memory>

#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/testsupport/sample_main_window.h"
#include "session_fixture.h"
#include "shared/channel_descriptors.h"
#include "tools/testsupport/gui_app.h"

namespace analysis::mainwindow::test {

class MainWindowFixture : public SessionFixture {
protected:
    void SetUp() override {
        test_support::guiApp();
        SessionFixture::SetUp();
        form = analysis::test::makeMainWindow(dir.file("settings.db"));
        ASSERT_NE(form, nullptr);
        form->session().SetupDirectory = dir.str();
        ASSERT_TRUE(shared::ReadChannelDescriptors(dir.str(), form->session().Descriptors).ok());
    }
    void TearDown() override { form.reset(); }

    std::unique_ptr<ui::frmMDIForm> form;
};

}  // namespace analysis::mainwindow::test
