#pragma once
// The program window over an emulated logger in process, offscreen, with a private settings
// store and setup folder, and a way to answer the next modal dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <cstdint>
#include <functional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "logpull/logpull_settings.h"
#include "logpull/ui/CChildFrame.h"
#include "logpull/ui/CLogpullApp.h"
#include "logpull/ui/CMainFrame.h"
#include "logpull/ui/CMonitorView.h"
#include "platform/ui/message_box.h"
#include "tools/loggersim/in_process_link.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace logpull::ui::test {

namespace fs = std::filesystem;
namespace s = logpull::settings;

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::guiApp();
        fs::create_directories(dir / "Setup");
        auto store = platform::SettingsStore::open((dir / "settings.db").string());
        ASSERT_TRUE(store);
        ASSERT_TRUE(store.value()->saveString(s::kPaths, s::kSetupDirectory, (dir / "Setup").string()));
        const auto car = testdata::stampedAsCarFile({}).toBytes();
        std::ofstream(dir / "Setup" / "@LCU1.cal", std::ios::binary)
            .write(reinterpret_cast<const char*>(car.data()), static_cast<std::streamsize>(car.size()));
        // A descriptor file of its header alone.
        ASSERT_TRUE(testdata::DescriptorFileWriter().write(dir / "Setup" / "CHANNEL.DSC").ok());
        logger.setClock(307);
        app = std::make_unique<CLogpullApp>(
            std::move(store.value()),
            std::make_unique<CUsbDevice>(std::make_unique<loggersim::InProcessLink>(logger)));
        frame = std::make_unique<CMainFrame>(*app);
    }
    void TearDown() override {
        frame.reset();
        app.reset();
    }

    /// Brings the logger on line (definitions loaded) and opens a monitor of the channels.
    CMonitorView* onLineMonitor(std::vector<std::uint16_t> channels) {
        frame->onTimer();
        frame->onTimer();
        auto* view = qobject_cast<CMonitorView*>(frame->openMonitor()->view());
        view->setChannelList(std::move(channels));
        view->ShowChannels();
        return view;
    }

    platform::ui::ScopedMessageHandler messages;
    test_support::ScratchDir scratch;
    fs::path dir = scratch.path();
    loggersim::Logger logger{1234, 2};
    std::unique_ptr<CLogpullApp> app;
    std::unique_ptr<CMainFrame> frame;
};

/// The file's identity as written: a write through a new file and a rename changes it.
inline std::pair<ino_t, std::int64_t> writtenAs(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {0, 0};
    return {info.st_ino, static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

/// Works the next modal dialog once it is open: `act` gets it (a failed check should
/// reject it so that nothing waits).
inline void withNextDialog(std::function<void(QDialog*)> act) {
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

// Answers the next modal dialog: types into its first line edit and presses OK or Cancel.
inline void answerDialog(const QString& text, bool ok) {
    QTimer::singleShot(0, [text, ok] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (auto* edit = dialog->findChild<QLineEdit*>()) edit->setText(text);
        ok ? dialog->accept() : dialog->reject();
    });
}

}  // namespace logpull::ui::test
