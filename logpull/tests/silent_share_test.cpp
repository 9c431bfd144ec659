// The program window beside a share whose server stopped answering, holding a car's download
// folder: the start and a download go on while the share is silent, saying it does not answer and
// naming it; the logger keeps its outing. So does a download whose share stops answering after the
// download looked at its folder, while it runs.

#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <variant>

#include "logpull/download_record.h"
#include "logpull/tests/program_fixture.h"
#include "tools/testsupport/silent_share.h"
#include "tools/testsupport/silent_share_loop.h"

namespace logpull::ui {
namespace {

using namespace logpull::ui::test;
using namespace std::chrono_literals;

class SilentShareTest : public MainFrameTest {
protected:
    void SetUp() override {
        MainFrameTest::SetUp();
        auto made = test_support::SilentShare::mount((dir / "Share").string(), 20s);
        if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
        share = std::move(std::get<0>(made));
        fs::create_directories(dir / "Data");
        ASSERT_TRUE(app->settings().saveString(s::kPaths, s::kDataDirectory, (dir / "Data").string()));
        // Car 1's logger downloads into a folder on the share.
        ASSERT_TRUE(app->settings().saveString(s::registrationSection(1), "Serial", "1234"));
        ASSERT_TRUE(app->settings().saveString(s::registrationSection(1), "Download", car1));
    }
    void TearDown() override {
        MainFrameTest::TearDown();
        share.reset();
        stopped.reset();
    }
    std::string notReached() const {
        return "The download folder " + car1 + " cannot be reached: the share " +
               test_support::SilentShare::kSource + " mounted at " + (dir / "Share").string() +
               " is not answering.";
    }

    std::string car1 = (dir / "Share" / "Car1").string();
    std::unique_ptr<test_support::SilentShare> share;
    // A share that stopped answering while a download ran.
    std::unique_ptr<test_support::SilentShare> stopped;
};

TEST_F(SilentShareTest, TheStartGoesOnAndPutsOffTheLookForLeftDownloads) {
    frame->start();
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text.toStdString(),
              "What unfinished downloads left in the download folders was not looked for.\n" + notReached() +
                  "\nLogpull looks for it again at its next start.");
}

TEST_F(SilentShareTest, ADownloadIntoTheShareIsSaidAndTheLoggerKeepsItsOuting) {
    const std::array<std::array<std::uint16_t, 3>, 3> table{{{3, 3, 2}, {4, 3, 2}, {5, 3, 2}}};
    logger.configureTable(table);
    logger.logOuting(1000);
    frame->onTimer();
    app->DownloadOuting();
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text.toStdString(),
              "Failed to open output file\n" + notReached() +
                  "\nThe logger was not reset and still holds the outing.");
    EXPECT_EQ(logger.headerCopy().LoggedTime, 1000);
    EXPECT_TRUE(fs::is_empty(dir / "Data"));
    EXPECT_FALSE(app->settings().find(s::kDownload, s::kNew).has_value());
}

// The download's folder answers the download's look, then its share stops answering between two
// regions: the window froze until the share came back. Now it goes on, saying so and naming the
// share; the logger keeps its outing, nothing is announced, and the step kept says at the next
// start what the download left.
TEST_F(SilentShareTest, ADownloadWhoseShareStopsAnsweringWhileItRunsIsSaidAndTheLoggerKeepsItsOuting) {
    struct Case {
        const char* name;
        fs::path folder;
        bool registered;  // car 1's download folder, else the data folder
    };
    const Case cases[] = {
        {"car 1's download folder", dir / "Car1", true},
        {"the data folder", dir / "Data", false},
    };
    const std::array<std::array<std::uint16_t, 3>, 3> table{{{3, 3, 2}, {4, 3, 2}, {5, 3, 2}}};
    logger.configureTable(table);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = c.folder.string();
        fs::create_directories(folder);
        ASSERT_TRUE(c.registered ? app->settings().saveString(s::registrationSection(1), "Download", folder)
                                 : app->settings().deleteValue(s::registrationSection(1), "Download"));
        logger.logOuting(1000);
        frame->onTimer();
        // Runs at the download's first pause between two regions: the share over the folder stops.
        std::string why;
        QTimer::singleShot(0, [&] {
            auto made = test_support::SilentShare::mount(folder, 20s);
            if (auto* cannot = std::get_if<std::string>(&made))
                why = *cannot;
            else
                stopped = std::move(std::get<0>(made));
        });
        const std::size_t said = messages.requests().size();
        app->DownloadOuting();
        ASSERT_TRUE(stopped) << "no silent share here: " << why;
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*stopped));
        ASSERT_EQ(messages.requests().size(), said + 1);
        EXPECT_EQ(messages.requests().back().text.toStdString(),
                  std::string("Failed to save channel data\n") +
                      (c.registered ? "The download folder " : "The data folder ") + folder +
                      " cannot be reached: the share " + test_support::SilentShare::kSource + " mounted at " +
                      folder + " is not answering.\nThe logger was not reset and still holds the outing.");
        EXPECT_EQ(logger.headerCopy().LoggedTime, 1000);
        EXPECT_FALSE(app->settings().find(s::kDownload, s::kNew).has_value());
        const auto steps = readDownloadSteps(app->settings());
        ASSERT_EQ(steps.size(), 1u) << "the download's step is kept for the next start";
        EXPECT_EQ(steps[0].step, DownloadStep::Step::Failed);
        EXPECT_EQ(steps[0].folder, folder);
        // The share back: what the download left is the next start's.
        stopped.reset();
        forgetDownloadStep(app->settings(), steps[0].name);
    }
}

// The outing saved, the setup folder's share stops answering before the car file is read for the
// logger's reset: the window goes on, saying so; the outing is announced and the logger kept.
TEST_F(SilentShareTest, ASetupFolderWhoseShareStopsAnsweringDuringADownloadKeepsTheLogger) {
    ASSERT_TRUE(app->settings().deleteValue(s::registrationSection(1), "Download"));
    const std::array<std::array<std::uint16_t, 3>, 3> table{{{3, 3, 2}, {4, 3, 2}, {5, 3, 2}}};
    logger.configureTable(table);
    logger.logOuting(1000);
    // On line, its car file and definitions loaded before the download.
    frame->onTimer();
    frame->onTimer();
    const std::string setup = (dir / "Setup").string();
    std::string why;
    QTimer::singleShot(0, [&] {
        auto made = test_support::SilentShare::mount(setup, 20s);
        if (auto* cannot = std::get_if<std::string>(&made))
            why = *cannot;
        else
            stopped = std::move(std::get<0>(made));
    });
    app->DownloadOuting();
    ASSERT_TRUE(stopped) << "no silent share here: " << why;
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*stopped));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text.toStdString(),
              "Error while resetting LCU.\nThe setup folder " + setup + " cannot be reached: the share " +
                  test_support::SilentShare::kSource + " mounted at " + setup +
                  " is not answering.\nThe logger was not reset and still holds the outing.");
    EXPECT_EQ(logger.headerCopy().LoggedTime, 1000);
    EXPECT_EQ(app->settings().find(s::kDownload, s::kNew), std::optional<std::string>("TRUE"));
    const auto file = app->settings().find(s::kDownload, s::kFile);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(fs::path(*file).parent_path(), dir / "Data");
    EXPECT_TRUE(fs::is_regular_file(*file));
}

// The outing saved, the math folder's share is silent when the on-board math is weighed before the
// logger's reset: the window goes on, saying so; the outing is announced and the logger kept, where
// the configuration was sent (and the logger reset) without the math once its files could not be
// read.
TEST_F(SilentShareTest, AMathFolderWhoseShareIsSilentAtADownloadKeepsTheLogger) {
    ASSERT_TRUE(app->settings().deleteValue(s::registrationSection(1), "Download"));
    const std::string math = (dir / "Math").string();
    ASSERT_TRUE(app->settings().saveString(s::kPaths, "MathDirectory", math));
    const std::array<std::array<std::uint16_t, 3>, 3> table{{{3, 3, 2}, {4, 3, 2}, {5, 3, 2}}};
    logger.configureTable(table);
    logger.logOuting(1000);
    frame->onTimer();
    frame->onTimer();
    auto made = test_support::SilentShare::mount(math, 20s);
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    stopped = std::move(std::get<0>(made));
    app->DownloadOuting();
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*stopped));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text.toStdString(),
              "Error while resetting LCU.\nThe math folder " + math + " cannot be reached: the share " +
                  test_support::SilentShare::kSource + " mounted at " + math +
                  " is not answering.\nThe logger was not reset and still holds the outing.");
    EXPECT_EQ(logger.headerCopy().LoggedTime, 1000);
    EXPECT_EQ(app->settings().find(s::kDownload, s::kNew), std::optional<std::string>("TRUE"));
}

// The workspace the program opens at start stands on a share that does not answer: the start goes
// on, saying so, and the close does not write the workspace of the windows it opened over the file
// it never read, once the share answers again.
TEST_F(SilentShareTest, AWorkspaceUnreadAtStartIsNotWrittenOverAtClose) {
    const fs::path folder = dir / "Ws";
    const fs::path file = folder / "Settings.nsb";
    fs::create_directories(folder);
    std::ofstream(file, std::ios::binary) << "the user's own workspace";
    ASSERT_TRUE(app->settings().saveString(s::kSettings, s::kMonitor, file.string()));
    auto made = test_support::SilentShare::mount(folder.string(), 20s);
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    stopped = std::move(std::get<0>(made));
    frame->start();
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*stopped));
    // Said after what the start says of the car's download folder on the other silent share.
    ASSERT_EQ(messages.requests().size(), 2u);
    EXPECT_EQ(messages.requests()[1].text.toStdString(),
              "Failed to open settings file\nThe folder " + folder.string() +
                  " cannot be reached: the share " + test_support::SilentShare::kSource + " mounted at " +
                  folder.string() + " is not answering.");
    // The share taken away: the file is there again as it was.
    stopped.reset();
    frame->close();
    EXPECT_EQ(messages.requests().size(), 2u) << messages.requests().back().text.toStdString();
    std::ifstream in(file, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the user's own workspace");
}

}  // namespace
}  // namespace logpull::ui
