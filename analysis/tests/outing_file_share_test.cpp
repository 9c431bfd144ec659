// The commands that read or write the current outing's data file by its path, while the share that
// holds the file stopped answering: each makes its file calls off the window's thread, bounded, so
// the window's loop goes on; past the bound it says the share is not answering, naming it, and
// leaves the file, the outing and everything it would have made as they were.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "analysis/tests/analysis_on_the_sample.h"
#include "platform/core/bounded_call.h"
#include "platform/core/file_util.h"
#include "shared/share_answer.h"
#include "tools/testsupport/silent_share.h"
#include "tools/testsupport/silent_share_loop.h"

namespace outing_file_share {

namespace fs = std::filesystem;

class OutingFileShareTest : public analysis_test::AnalysisOnTheSample {
protected:
    analysis::core::OutingRecord& outing() { return program->main().session().currentFolder().Outings[0]; }
};

// What a command could change of the outing and of what the program holds.
struct Held {
    std::vector<std::uint8_t> file;  // the data file's bytes, read once its share is gone
    std::vector<std::uint8_t> loadedHeader;
    std::vector<analysis::core::OutingConstant> constants;
    std::vector<std::string> subsetFolder;  // the names in the subset's destination
};

TEST_F(OutingFileShareTest, EachCommandOnTheOutingsFileOnASilentShareSaysItAndLeavesAllAsItWas) {
    // The export menu and the memory report as past the basic edition, at the highest access.
    program->main().actions().setEnabled("mnuEXport", true);
    program->main().actions().setEnabled("mnuExportCalFile", true);
    program->main().actions().setVisible("mnuMemoryReport", true);
    const std::string path = outing().DataFilePath;
    const std::string subsetFolder = dir.file("subset");
    fs::create_directories(subsetFolder);
    {
        // Where no share can be mounted here, there is nothing to test.
        auto made = test_support::SilentShare::mount(dir.file("probe"), std::chrono::seconds(10));
        if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    }

    std::unique_ptr<test_support::SilentShare> share;
    std::string key;  // the share's key while it is mounted
    // Mounts the silent share on the outing's data file itself.
    const auto mount = [&] {
        auto made = test_support::SilentShare::mount(path, std::chrono::seconds(10));
        ASSERT_TRUE(std::holds_alternative<std::unique_ptr<test_support::SilentShare>>(made));
        share = std::move(std::get<0>(made));
        key = shared::shareKeyOf(path);
    };
    // Whether the window's loop runs while the share is still silent, once the command is done.
    std::optional<bool> wentOn;
    const auto checkWentOn = [&] {
        if (share) wentOn = test_support::timerFiresWhileSilent(*share);
    };

    struct Place {
        const char* name;
        const char* title;  // of the box that says the share is not answering
        std::string said;   // what it says after the share's words
        std::function<void()> run;
    };
    const std::string cannot = "The file " + path + " cannot be reached: the share " +
                               test_support::SilentShare::kSource + " mounted at " + path +
                               " is not answering.";
    const Place places[] = {
        {"save a subset", "Create Subset", cannot + " No subset file was written.",
         [&] {
             openAndRun("mnuSubset", "frmSubset", [&](QDialog& w) {
                 auto* groups = w.findChild<QListWidget*>("lstChannel");
                 ASSERT_GT(groups->count(), 0) << "the sample has no channel groups";
                 groups->item(0)->setSelected(true);
                 auto* drive = w.findChild<QComboBox*>("Drive1");
                 drive->addItem(QString::fromStdString(subsetFolder));
                 drive->setCurrentIndex(drive->count() - 1);
                 mount();
                 w.findChild<QPushButton*>("cmdOK")->click();
                 checkWentOn();
             });
         }},
        {"report the logger memory", "Memory", cannot,
         [&] {
             mount();
             ASSERT_TRUE(program->main().actions().trigger("mnuMemoryReport"));
             checkWentOn();
         }},
        {"export the setup", "Export Setup", cannot,
         [&] {
             mount();
             ASSERT_TRUE(program->main().actions().trigger("mnuExportCalFile"));
             checkWentOn();
         }},
        {"open the constants", "Edit Constants",
         "The outing's own constants cannot be read.\nThe file " + path + " cannot be used: the share " +
             test_support::SilentShare::kSource + " mounted at " + path + " is not answering.",
         [&] {
             mount();
             openAndRun("mnuDefineConst", "frmConstants", [&](QDialog&) { checkWentOn(); });
         }},
        {"save the outing constants", "Save Constants",
         "Error saving outing constants\n\n" + cannot + " The outing constants were not saved.",
         [&] {
             openAndRun("mnuDefineConst", "frmConstants", [&](QDialog& w) {
                 w.findChild<QRadioButton*>("optOuting")->click();
                 QApplication::clipboard()->setText("Wing_Gain\t1.5\r\n");
                 w.findChild<QAction*>("mnuPaste")->trigger();
                 mount();
                 w.findChild<QPushButton*>("cmdOK")->click();
                 checkWentOn();
                 EXPECT_TRUE(w.isVisible()) << "the window closed as if saved";
                 messages.queueAnswer(platform::ui::Answer::No);  // "Save Constant Changes ?" as it closes
             });
         }},
    };

    const auto held = [&] {
        Held h;
        h.file = *platform::readFile(path);
        h.loadedHeader = program->main().session().LoadedHeader.toBytes();
        h.constants = outing().Constants;
        for (const auto& entry : fs::directory_iterator(subsetFolder))
            h.subsetFolder.push_back(entry.path().string());
        return h;
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        const Held before = held();
        const std::size_t saidBefore = messages.requests().size();
        wentOn.reset();

        // Any window a command opens that it should not (a report over nothing) is closed.
        std::vector<std::string> unexpected;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || modal->objectName() == "frmSubset" || modal->objectName() == "frmConstants") return;
            unexpected.push_back(modal->objectName().toStdString());
            modal->reject();
        });
        closer.start();
        place.run();
        closer.stop();
        ASSERT_NE(share, nullptr);
        EXPECT_EQ(wentOn, std::optional<bool>(true)) << "the window's loop waited on the share";
        EXPECT_TRUE(unexpected.empty()) << unexpected.front();

        std::vector<platform::ui::MessageRequest> said;
        for (std::size_t i = saidBefore; i < messages.requests().size(); ++i)
            if (messages.requests()[i].text.contains("is not answering"))
                said.push_back(messages.requests()[i]);
        EXPECT_EQ(said.size(), 1u);
        if (!said.empty()) {
            EXPECT_EQ(said[0].title.toStdString(), place.title);
            EXPECT_EQ(said[0].text.toStdString(), place.said);
        }

        // The share let go, and its call that waited ended: the file is there to compare.
        share.reset();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !platform::stillWaiting(key); }, 60000));
        const Held after = held();
        EXPECT_TRUE(after.file == before.file) << "the data file changed";
        EXPECT_TRUE(after.loadedHeader == before.loadedHeader) << "the loaded header changed";
        EXPECT_TRUE(after.constants == before.constants) << "the outing's constants changed";
        EXPECT_EQ(after.subsetFolder, before.subsetFolder);
    }
}

}  // namespace outing_file_share
