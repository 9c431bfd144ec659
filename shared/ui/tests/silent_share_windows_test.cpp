// Windows beside a share whose server stopped answering: a registration's download folder on it,
// and the drive list holding it. Each window opens and goes on while the share is silent, and says
// the share is not answering, naming it.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "platform/core/settings_store.h"
#include "platform/ui/message_box.h"
#include "shared/car_registration.h"
#include "shared/ui/folder_lists.h"
#include "shared/ui/frmLCUPaths.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/silent_share.h"
#include "tools/testsupport/silent_share_loop.h"
#include "tools/testsupport/user_input.h"

namespace shared::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SilentShareWindows : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::guiApp();
        auto opened = platform::SettingsStore::open((dir / "settings.db").string());
        ASSERT_TRUE(opened);
        store = std::move(opened.value());
        auto made = test_support::SilentShare::mount((dir / "Share").string(), 20s);
        if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
        share = std::move(std::get<0>(made));
    }
    std::string notAnswering() const {
        return std::string("the share ") + test_support::SilentShare::kSource + " mounted at " +
               (dir / "Share").string() + " is not answering";
    }

    test_support::ScratchDir scratch;
    fs::path dir = scratch.path();
    std::unique_ptr<platform::SettingsStore> store;
    platform::ui::ScopedMessageHandler messages;
    std::unique_ptr<test_support::SilentShare> share;
};

// Register LCU(s) opened on registrations whose folders stand on the silent share: it shows and
// goes on, each such row saying the share is not answering, the other rows as ever.
TEST_F(SilentShareWindows, RegisterLcusOpensAndSaysTheShareOfAFolderIsNotAnswering) {
    const std::string car1 = (dir / "Share" / "Car1").string();
    const std::string car3 = (dir / "Share" / "Car3").string();
    ASSERT_TRUE(store->saveString(lcuSection(1), kDownloadName, car1));
    ASSERT_TRUE(store->saveString(lcuSection(3), kDownloadName, car3));
    fs::create_directories(dir / "Car2");
    ASSERT_TRUE(store->saveString(lcuSection(2), kDownloadName, (dir / "Car2").string()));
    frmLCUPaths window(*store, (dir / "Data").string(), {});
    window.show();
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
    for (const auto& [row, folder] : {std::pair{0, car1}, std::pair{2, car3}}) {
        EXPECT_EQ(window.pathBox(row)->toolTip().toStdString(),
                  folder + " - T" + notAnswering().substr(1) + ".")
            << "row " << row;
    }
    EXPECT_EQ(window.pathBox(1)->toolTip(), QString());
    EXPECT_TRUE(messages.requests().empty());
}

// Register LCU(s)'s OK looked at the folders of the rows on the window's thread and froze with the
// share. Now a folder typed there on the silent share is said not to answer, naming the share, and
// nothing is stored, the window open as edited; an unchanged folder there whose file system is not
// yet kept keeps none, said, while the rest of what the user did is stored.
TEST_F(SilentShareWindows, RegisterLcusOkSaysTheShareOfAFolderIsNotAnsweringAndStoresNothingUnchecked) {
    const std::string folder = (dir / "Share" / "Car1").string();
    struct Case {
        const char* name;
        bool storedBefore;  // the folder registered before, with no file system kept
        std::string said;
    };
    const Case cases[] = {
        {"a folder typed on the share", false, " Nothing was saved."},
        {"the same folder set again", true,
         " The registration was saved; the file system this folder stands on was not recorded, and is at "
         "the next OK or download once the share answers."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(store->deleteSection(lcuSection(1)));
        ASSERT_TRUE(store->deleteSection(lcuSection(3)));
        if (c.storedBefore) {
            ASSERT_TRUE(store->saveString(lcuSection(1), kDownloadName, folder));
        }
        platform::ui::ScopedMessageHandler said;
        frmLCUPaths window(*store, (dir / "Data").string(), {});
        window.show();
        test_support::typeOver(window.pathBox(0), QString::fromStdString(folder));
        test_support::typeOver(window.serialBox(2), "9");
        QTest::mouseClick(window.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
        ASSERT_EQ(said.requests().size(), 1u);
        EXPECT_EQ(said.requests()[0].title, "Register");
        EXPECT_EQ(
            said.requests()[0].text.toStdString(),
            "Car 1's download folder " + folder + " cannot be reached: " + notAnswering() + "." + c.said);
        EXPECT_EQ(window.isVisible(), !c.storedBefore);
        EXPECT_EQ(store->find(lcuSection(1), kDownloadName).has_value(), c.storedBefore);
        EXPECT_FALSE(store->find(lcuSection(1), kDownloadFileSystemName).has_value());
        EXPECT_EQ(store->find(lcuSection(3), kSerialName).value_or(""), c.storedBefore ? "9" : "");
    }
}

// The drive list is read from the mount table: the silent share is listed without being asked, and
// chosen, it is said not to answer, naming it, and the list goes back to the folder's drive.
TEST_F(SilentShareWindows, TheDriveListNamesTheShareAndChosenItIsSaidNotToAnswer) {
    const QStringList drives = driveList();
    const QString shareRoot = QString::fromStdString((dir / "Share").string());
    EXPECT_TRUE(drives.contains(shareRoot)) << drives.join(' ').toStdString();
    EXPECT_EQ(driveOf(shareRoot + "/Car1/Deeper"), shareRoot);
    QWidget window;
    RememberedFolders remembered{};
    FolderLists lists(&window, remembered);
    lists.setDrive(QString::fromStdString(dir.string()));
    lists.setFolder(QString::fromStdString(dir.string()));
    const int entry = lists.Drive1->findText(shareRoot);
    ASSERT_GE(entry, 0);
    lists.Drive1->setCurrentIndex(entry);
    lists.Drive1_Change(entry);
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text.toStdString(),
              "Disk or drive not ready\nT" + notAnswering().substr(1) + ".");
    EXPECT_EQ(lists.Drive1->currentText(), driveOf(QString::fromStdString(dir.string())));
    EXPECT_EQ(lists.folder(), QString::fromStdString(dir.string()));
}

// The folder choosers' looks at a folder that stands on the silent share: whether a folder to open on
// is one, and a folder the folder list goes to that the listings on its way do not hold (a hidden
// one, or one made since). Each is looked at off the window's thread; where the share does not
// answer the window says so, naming the folder and the share, and goes on.
TEST_F(SilentShareWindows, TheFolderChoosersSayAFolderOnTheSilentShare) {
    const fs::path hidden = dir / ".Hidden";
    auto made = test_support::SilentShare::mount(hidden.string(), 20s);
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto hiddenShare = std::move(std::get<0>(made));
    struct Case {
        const char* name;
        std::function<void(QWidget& window, FolderLists& lists)> act;
        fs::path unreached;
        const test_support::SilentShare& share;
    };
    const Case cases[] = {
        {"isFolderSaying",
         [&](QWidget& window, FolderLists&) {
             EXPECT_FALSE(isFolderSaying((dir / "Share" / "Car1").string(), &window));
         },
         dir / "Share" / "Car1", *share},
        {"a hidden folder shown in the folder list",
         [&](QWidget&, FolderLists& lists) {
             lists.setFolder(QString::fromStdString((hidden / "Data").string()));
         },
         hidden, *hiddenShare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::ScopedMessageHandler said;
        QWidget window;
        window.setWindowTitle("Select Path");
        RememberedFolders remembered{};
        FolderLists lists(&window, remembered);
        lists.setFolder(QString::fromStdString(dir.string()));
        c.act(window, lists);
        EXPECT_TRUE(test_support::timerFiresWhileSilent(c.share));
        ASSERT_EQ(said.requests().size(), 1u);
        EXPECT_EQ(said.requests()[0].text.toStdString(),
                  "The folder " + c.unreached.string() + " cannot be reached: the share " +
                      test_support::SilentShare::kSource + " mounted at " + c.share.folder() +
                      " is not answering.");
        EXPECT_EQ(said.requests()[0].title, "Select Path");
    }
}

}  // namespace
}  // namespace shared::ui
