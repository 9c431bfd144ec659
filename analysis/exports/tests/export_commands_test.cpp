// The main window's export commands offscreen: the save dialogs they show, the file each
// writes, their refusals and failures, and what cancelling or closing a dialog leaves.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "analysis/core/channel_data.h"
#include "analysis/exports/data_exports.h"
#include "analysis/exports/reference_lap_export.h"
#include "analysis/exports/ui/export_commands.h"
#include "analysis/mainwindow/tests/session_fixture.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/testsupport/sample_main_window.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/ui/message_box.h"
#include "platform/ui/save_dialog.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/read_only_file.h"

namespace analysis::exports::ui {
namespace {

namespace fs = std::filesystem;
using platform::ui::SaveDialog;

/// What a save dialog showed when it opened.
struct Shown {
    QString title;
    QString directory;
    QString fileName;
    QStringList filters;
    QString filter;
};

class ExportCommandsTest : public mainwindow::test::SessionFixture {
protected:
    void SetUp() override {
        test_support::guiApp();
        SessionFixture::SetUp();
        fs::create_directories(dir.path() / "data");
        ASSERT_TRUE(store->saveString("Paths", "SetupDirectory", dir.str()));
        ASSERT_TRUE(store->saveString("Paths", "DataDirectory", dir.file("data")));
        ASSERT_TRUE(store->saveString("Paths", "LibsDirectory", dir.file("Libs/Team")));
        form = analysis::test::makeMainWindow(dir.file("settings.db"));
        ASSERT_NE(form, nullptr);
        registerExports(*form);
        ASSERT_TRUE(form->MDIForm_Load());
        // Past the basic edition, which keeps the Export submenu greyed in the program.
        form->actions().setEnabled("mnuEXport", true);
        dataFile = writeOuting("RUN.DAT");
        form->session().CurrentFolder = 0;
        form->session().CurrentOuting = 0;
        ASSERT_TRUE(form->OpenOutingFile(dataFile));
        // Lap 1 shows both channels over its first half second.
        outing().CurrentLap = 1;
        for (std::int16_t c = 0; c < 2; ++c) {
            core::GetChannelData(form->session().currentFolder(), 0, 1, c);
            outing().Laps[1].Channels[static_cast<std::size_t>(c)].Shown = core::kTrue;
        }
        form->session().currentFolder().TimeZoomRange = {0, 500};
        before = boxes.requests().size();

        // Every save dialog the commands open is answered by the next scripted step, or
        // cancelled when none is left, so a test never waits on a dialog.
        connect = std::make_unique<QTimer>();
        QObject::connect(connect.get(), &QTimer::timeout, [this] {
            auto* d = qobject_cast<SaveDialog*>(QApplication::activeModalWidget());
            if (!d || d->property("answered").toBool()) return;
            d->setProperty("answered", true);
            shown.push_back({d->windowTitle(), d->directory().absolutePath(),
                             d->findChild<QLineEdit*>("fileNameEdit")->text(), d->nameFilters(),
                             d->selectedNameFilter()});
            if (steps.empty()) return d->reject();
            auto step = std::move(steps.front());
            steps.pop_front();
            step(*d);
        });
        connect->start(0);
    }
    void TearDown() override {
        connect.reset();
        form.reset();
        SessionFixture::TearDown();
    }

    core::OutingRecord& outing() { return form->session().currentFolder().Outings[0]; }
    /// Types a full path into the dialog's name box.
    static void type(SaveDialog& d, const std::string& path) {
        d.findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
    }
    /// Chooses `path` under the filter `filter` (1-based) in the next dialog.
    void choose(const std::string& path, int filter = 1) {
        steps.push_back([path, filter](SaveDialog& d) {
            d.selectNameFilter(d.nameFilters().value(filter - 1));
            type(d, path);
            d.accept();
        });
    }
    std::vector<platform::ui::MessageRequest> newMessages() const {
        const auto& all = boxes.requests();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }
    static std::string bytesOf(const std::string& path) {
        auto bytes = platform::readFile(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<missing>");
    }

    platform::ui::ScopedMessageHandler boxes;
    std::unique_ptr<mainwindow::ui::frmMDIForm> form;
    std::string dataFile;
    std::size_t before = 0;
    std::unique_ptr<QTimer> connect;
    std::deque<std::function<void(SaveDialog&)>> steps;
    std::vector<Shown> shown;
};

TEST_F(ExportCommandsTest, CommandsRefuseAFolderWithoutAnOutingBeforeAnyDialog) {
    form->session().CurrentFolder = 1;
    const std::pair<const char*, const char*> cases[] = {
        {"mnuUserExport", "User Export"},
        {"mnuExportCalFile", "Export Setup"},
    };
    for (const auto& [name, title] : cases) {
        SCOPED_TRACE(name);
        before = boxes.requests().size();
        ASSERT_TRUE(form->actions().trigger(name));
        ASSERT_EQ(newMessages().size(), 1u);
        EXPECT_EQ(newMessages()[0].title, title);
        EXPECT_EQ(newMessages()[0].text, "No Outing Loaded");
        EXPECT_EQ(newMessages()[0].icon, platform::ui::Icon::Exclamation);
    }
    // The reference lap ends without a word when there is nothing to take it from.
    before = boxes.requests().size();
    ASSERT_TRUE(form->actions().trigger("mnuReferenceLap"));
    EXPECT_TRUE(newMessages().empty());
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(fs::exists(dir.file("Libs/Team")));
}

// The format follows the filter chosen, whatever the name typed; the file holds what the
// export engine writes for the folder as it stands, and only then is it called created.
TEST_F(ExportCommandsTest, UserExportWritesTheFormatOfTheFilterChosen) {
    form->plotContext().globals.ActiveWindowType = kDistanceGraphType;
    core::FolderRecord& folder = form->session().currentFolder();
    const struct {
        int filter;
        const char* name;
        std::function<platform::Status(const std::string&)> expected;
    } cases[] = {
        {1, "OUT.ASC", [&](const std::string& p) { return ExportAsciiData(folder, 0, p); }},
        {2, "OUT.MAT", [&](const std::string& p) { return ExportBinaryData(folder, 0, p); }},
        {3, "OUT.BIN",
         [&](const std::string& p) { return ExportMatlabData(folder, 0, kDistanceGraphType, p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        before = boxes.requests().size();
        const std::string target = dir.file(std::string("data/") + c.name);
        choose(target, c.filter);
        ASSERT_TRUE(form->actions().trigger("mnuUserExport"));
        const std::string reference = dir.file("reference");
        ASSERT_TRUE(c.expected(reference));
        EXPECT_EQ(bytesOf(target), bytesOf(reference));
        ASSERT_EQ(newMessages().size(), 1u);
        EXPECT_EQ(newMessages()[0].title, "User Export");
        EXPECT_EQ(newMessages()[0].text, QString::fromStdString(target + " has been created"));
        EXPECT_EQ(newMessages()[0].icon, platform::ui::Icon::None);
    }
    // The MATLAB export took the distance graph's window: one row of each channel.
    EXPECT_EQ(fs::file_size(dir.file("data/OUT.BIN")), (20u + 9u + 8u) + (20u + 11u + 8u));

    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, "Export Data");
    EXPECT_EQ(shown[0].directory, QString::fromStdString(dir.file("data")));
    EXPECT_EQ(shown[0].fileName, "RUN");  // the data file's name without its extension
    EXPECT_EQ(shown[0].filters, (QStringList{"Ascii (*.ASC)", "Binary (*.BIN)", "Matlab (*.MAT)"}));
    EXPECT_EQ(shown[0].filter, "Ascii (*.ASC)");
    // Each dialog opens on the filter chosen last.
    EXPECT_EQ(shown[1].filter, "Ascii (*.ASC)");
    EXPECT_EQ(shown[2].filter, "Binary (*.BIN)");
}

// A refused or failed export used to empty the file and still be announced as created: now
// the file is left as it was and the failure is what the user reads.
TEST_F(ExportCommandsTest, AFailedExportIsReportedAndTheOldFileKept) {
    const std::string target = dir.file("data/OUT.ASC");
    const struct {
        const char* what;
        std::function<void()> change;
        std::string text;
    } cases[] = {
        {"current slot empty", [&] { form->session().CurrentOuting = 3; }, "No Outing Loaded"},
        {"zoom past the samples",
         [&] {
             form->session().currentFolder().TimeZoomRange = {0, 100000};
         },
         "too few for the zoom window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(platform::writeFileAtomically(target, std::vector<std::uint8_t>{'o', 'l', 'd'}));
        c.change();
        before = boxes.requests().size();
        steps.push_back([&](SaveDialog& d) {
            type(d, target);
            boxes.queueAnswer(platform::ui::Answer::Yes);  // replace the existing file
            d.accept();
        });
        ASSERT_TRUE(form->actions().trigger("mnuUserExport"));
        const auto messages = newMessages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_TRUE(messages[0].text.contains("already exists"));
        EXPECT_EQ(messages[1].title, "Export");
        EXPECT_TRUE(messages[1].text.contains(QString::fromStdString(c.text)))
            << messages[1].text.toStdString();
        EXPECT_EQ(messages[1].icon, platform::ui::Icon::Exclamation);
        EXPECT_EQ(bytesOf(target), "old");
        form->session().CurrentOuting = 0;
        form->session().currentFolder().TimeZoomRange = {0, 500};
    }
}

// A file the user may not write used to be replaced all the same (the folder allows the
// rename) and announced as created: each command now refuses it under its own title, naming
// the file, and leaves it as it was.
TEST_F(ExportCommandsTest, AFileTheUserMayNotWriteIsRefusedByName) {
    outing().setSpecialChannel(core::ChannelType::Distance, 1);
    const struct {
        const char* command;
        const char* file;
        const char* title;
    } cases[] = {
        {"mnuUserExport", "data/OUT.ASC", "Export"},
        {"mnuExportCalFile", "Libs/Team/RUN.STP", "Export Setup"},
        {"mnuReferenceLap", "LAP.RFL", "Reference Lap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string target = dir.file(c.file);
        fs::create_directories(fs::path(target).parent_path());
        ASSERT_TRUE(platform::writeFileAtomically(target, std::vector<std::uint8_t>{'o', 'l', 'd'}));
        test_support::ReadOnlyFile locked(target);
        if (!locked.refuses()) GTEST_SKIP() << "this process may write a read-only file";
        before = boxes.requests().size();
        steps.push_back([target, this](SaveDialog& d) {
            type(d, target);
            boxes.queueAnswer(platform::ui::Answer::Yes);  // replace the existing file
            d.accept();
        });
        ASSERT_TRUE(form->actions().trigger(c.command));
        const auto messages = newMessages();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_TRUE(messages[0].text.contains("already exists"));
        EXPECT_EQ(messages[1].title, c.title);
        EXPECT_EQ(messages[1].text,
                  QString::fromStdString("Cannot replace " + target + ": the file is read-only."));
        EXPECT_EQ(messages[1].icon, platform::ui::Icon::Exclamation);
        EXPECT_EQ(bytesOf(target), "old");
    }
}

// Cancelling a dialog, or closing it from its title bar, ends the command: nothing is written,
// not even to the file the previous export chose, and nothing is announced.
TEST_F(ExportCommandsTest, ACancelledOrClosedDialogWritesNothing) {
    outing().setSpecialChannel(core::ChannelType::Distance, 1);
    const struct {
        const char* command;
        const char* file;
    } commands[] = {
        {"mnuUserExport", "data/OUT.ASC"},
        {"mnuExportCalFile", "Libs/Team/RUN.STP"},
        {"mnuReferenceLap", "LAP.RFL"},
    };
    const std::pair<const char*, std::function<void(SaveDialog&)>> ways[] = {
        {"cancel", [](SaveDialog& d) { d.reject(); }},
        {"title bar", [](SaveDialog& d) { d.close(); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        const std::string target = dir.file(c.file);
        choose(target);
        ASSERT_TRUE(form->actions().trigger(c.command));
        ASSERT_TRUE(fs::exists(target));
        ASSERT_TRUE(platform::writeFileAtomically(target, std::vector<std::uint8_t>{'k', 'e', 'p', 't'}));
        for (const auto& [way, act] : ways) {
            SCOPED_TRACE(way);
            const std::size_t dialogs = shown.size();
            before = boxes.requests().size();
            steps.push_back([act = act, target](SaveDialog& d) {
                type(d, target);  // typed, then abandoned
                act(d);
            });
            ASSERT_TRUE(form->actions().trigger(c.command));
            EXPECT_EQ(shown.size(), dialogs + 1);
            EXPECT_TRUE(newMessages().empty());
            EXPECT_EQ(bytesOf(target), "kept");
        }
    }
}

// The setup file is the data file's header exactly, even over a longer file, in the
// configured libraries folder, which the command creates.
TEST_F(ExportCommandsTest, SetupFileIsTheHeaderInTheConfiguredLibrariesFolder) {
    const std::string target = dir.file("Libs/Team/CAR.STP");
    steps.push_back([&](SaveDialog& d) {
        ASSERT_TRUE(platform::writeFileAtomically(target, std::vector<std::uint8_t>(20000, 0xEE)));
        type(d, target);
        boxes.queueAnswer(platform::ui::Answer::Yes);
        d.accept();
    });
    ASSERT_TRUE(form->actions().trigger("mnuExportCalFile"));
    const std::string header = bytesOf(dataFile).substr(0, 16384);
    EXPECT_EQ(bytesOf(target), header);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Export Setup");
    EXPECT_EQ(shown[0].directory, QString::fromStdString(dir.file("Libs/Team")));
    EXPECT_EQ(shown[0].fileName, "RUN.DAT");
    EXPECT_EQ(shown[0].filters, QStringList{"Setup Files (*.STP)"});
    const auto messages = newMessages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].title, "Export Setup");
    EXPECT_EQ(messages[1].text, QString::fromStdString(target + " has been created"));
}

// A header that cannot be read is never replaced by the one an earlier read left: the
// command stops before its dialog. A converted file is refused before the folder is made.
TEST_F(ExportCommandsTest, SetupFileStopsBeforeItsDialogWhenTheHeaderCannotBeHad) {
    const std::int32_t serial = outing().LoggerSerial;
    const struct {
        const char* what;
        std::function<void()> change;
        QString text;
        bool folderMade;
    } cases[] = {
        {"converted data file", [&] { outing().LoggerSerial = core::kConvertedSerial; },
         "Cannot export setup for a converted file", false},
        {"data file gone",
         [&] {
             outing().LoggerSerial = serial;
             fs::remove(dataFile);
         },
         QString::fromStdString(dataFile), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        before = boxes.requests().size();
        ASSERT_TRUE(form->actions().trigger("mnuExportCalFile"));
        EXPECT_TRUE(shown.empty());
        ASSERT_EQ(newMessages().size(), 1u);
        EXPECT_EQ(newMessages()[0].title, "Export Setup");
        EXPECT_TRUE(newMessages()[0].text.contains(c.text)) << newMessages()[0].text.toStdString();
        EXPECT_EQ(fs::exists(dir.file("Libs/Team")), c.folderMade);
    }
}

TEST_F(ExportCommandsTest, ReferenceLapIsWrittenFromTheSetupFolderWithoutAMessage) {
    outing().setSpecialChannel(core::ChannelType::Distance, 1);
    const std::string target = dir.file("LAP.RFL");
    choose(target);
    ASSERT_TRUE(form->actions().trigger("mnuReferenceLap"));
    auto text = ReferenceLapText(form->session().currentFolder(), 0);
    ASSERT_TRUE(text);
    EXPECT_EQ(bytesOf(target), *text);
    EXPECT_TRUE(newMessages().empty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Reference Lap");
    EXPECT_EQ(shown[0].directory, QString::fromStdString(dir.str()));
    EXPECT_EQ(shown[0].fileName, "");
    EXPECT_EQ(shown[0].filters, QStringList{"Reference Lap (*.RFL)"});

    // A file that cannot be written is reported.
    choose(dir.file("missing/LAP.RFL"));
    ASSERT_TRUE(form->actions().trigger("mnuReferenceLap"));
    ASSERT_EQ(newMessages().size(), 1u);
    EXPECT_EQ(newMessages()[0].title, "Reference Lap");
}

}  // namespace
}  // namespace analysis::exports::ui
