// The outing open dialog offscreen: its list of a folder's data files with their summaries,
// the current outing's file focused, the recent files, OK and the close box, and the pop-up
// menu's protection of loaded outings.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QHeaderView>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <variant>

#include "analysis/dialogs/ui/frmFileLoad.h"
#include "analysis/mainwindow/ui/frmProperties.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/silent_share.h"
#include "tools/testsupport/silent_share_loop.h"
#include "platform/ui/message_box.h"

namespace analysis::dialogs::ui {
namespace {

class FileLoadDialog : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::guiApp();
        first = write("RUN1.DAT", 0);
        second = write("run2.dat", 6);
        std::ofstream(dir.file("NOTES.TXT")) << "not listed";
        core::OutingRecord& current = session.Folders[0].Outings[3];
        current.Loaded = core::kTrue;
        current.DataFilePath = first;
        session.CurrentOuting = 3;
        dataFolder = dir.str();
        context.Session = &session;
        context.DataFolder = &dataFolder;
        context.RecentFiles = {dir.file("GONE.DAT"), second};
    }
    std::string write(const std::string& name, std::int16_t sessionNumber) {
        testdata::LoggerDataWriter w;
        w.loggedTime(5000).edit([sessionNumber](shared::CarConfig& h) { h.SessionNumber = sessionNumber; });
        EXPECT_TRUE(w.write(dir.path() / name).ok());
        return dir.file(name);
    }
    static QStringList column(QTreeWidget* list, int c) {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(c);
        return texts;
    }

    test_support::ScratchDir dir;
    core::AnalysisSession session;
    std::string dataFolder;
    FileLoadContext context;
    std::string first, second;
};

TEST_F(FileLoadDialog, ListsTheFolderFocusesTheCurrentOutingAndReturnsTheChosenFiles) {
    frmFileLoad dialog(context, "Replace Outing");
    EXPECT_EQ(dialog.windowTitle(), "Replace Outing");
    auto* list = dialog.findChild<QTreeWidget*>("lvwData");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(column(list, 0), (QStringList{"RUN1.DAT", "RUN2.DAT"}));
    EXPECT_EQ(column(list, 1), (QStringList{"[001.001.001]", "[007.001.001]"}));
    EXPECT_EQ(dialog.selectedFile(), first);
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
    auto* grid = dialog.findChild<QTableWidget*>("grdProperties");
    EXPECT_EQ(grid->item(1, 1)->text(), "[001.001.001]");
    EXPECT_EQ(grid->item(0, 0)->text(), " +   Outing");

    // A heading click folds its section.
    emit grid->cellClicked(15, 0);
    EXPECT_TRUE(grid->isRowHidden(21));

    // Clicking a column heading twice sorts it one way, then the other.
    emit list->header()->sectionClicked(1);
    EXPECT_EQ(column(list, 0), (QStringList{"RUN2.DAT", "RUN1.DAT"}));
    emit list->header()->sectionClicked(1);
    EXPECT_EQ(column(list, 0), (QStringList{"RUN1.DAT", "RUN2.DAT"}));

    dataFolder.clear();
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    ASSERT_TRUE(dialog.chosenFiles());
    EXPECT_EQ(*dialog.chosenFiles(), std::vector<std::string>{first});
    EXPECT_EQ(dataFolder, dialog.shownFolder());
}

TEST_F(FileLoadDialog, TheFastLapTimeReadsByTheLoadedTrack) {
    // The files have no beacons: their fast lap time is the logged time less half a second.
    auto fastLapTime = [&] {
        frmFileLoad dialog(context, "Add New Outing(s)");
        return dialog.findChild<QTableWidget*>("grdProperties")->item(12, 1)->text();
    };
    EXPECT_EQ(fastLapTime(), "0:04.500");
    // A track of 4.5 miles shown as speeds: 4.5 over 4.5 s is 3600 an hour.
    session.Track.TrackLengthDisplay = 4.5f;
    session.Track.TrackLapTimeOption = core::kTrue;
    EXPECT_EQ(fastLapTime(), "0:04.500") << "no track is loaded";
    session.Track.Loaded = core::kTrue;
    EXPECT_EQ(fastLapTime(), "3600");
}

TEST_F(FileLoadDialog, TheCloseBoxAndAnEmptyFocusReturnNothing) {
    frmFileLoad closed(context, "Add New Outing(s)");
    closed.close();
    EXPECT_FALSE(closed.chosenFiles());

    session.CurrentOuting = 0;  // no current file: nothing focused, OK does nothing
    frmFileLoad unfocused(context, "Add New Outing(s)");
    EXPECT_TRUE(unfocused.selectedFile().empty());
    unfocused.cmdOK_Click();
    EXPECT_FALSE(unfocused.chosenFiles());
}

TEST_F(FileLoadDialog, TheRecentTabListsTheRecentFilesEvenWhenGone) {
    frmFileLoad dialog(context, "Add New Outing(s)");
    dialog.findChild<QTabBar*>("tabFiles")->setCurrentIndex(1);
    auto* list = dialog.findChild<QTreeWidget*>("lvwData");
    EXPECT_EQ(column(list, 0), (QStringList{"GONE.DAT", "RUN2.DAT"}));
    EXPECT_EQ(column(list, 1), (QStringList{" --- ", "[007.001.001]"}));
    EXPECT_FALSE(dialog.findChild<QTreeView*>("Dir1")->isEnabled());
    EXPECT_FALSE(std::filesystem::exists(dir.file("GONE.DAT")));
}

// The Name column shows each file name in Windows-1252 capitals, accented letters too; the
// extensions are matched the same way.
TEST_F(FileLoadDialog, FileNamesAreListedInWindows1252Capitals) {
    std::filesystem::create_directories(dir.path() / "accents");
    write("accents/\xC3\xB6l.dat", 1);  // öl.dat
    write(
        "accents/stra\xC3\x9F"
        "e.Cnv",
        2);  // straße.Cnv
    frmFileLoad dialog(context, "Add New Outing(s)");
    dialog.setFolder(dir.file("accents"));
    QStringList names = column(dialog.findChild<QTreeWidget*>("lvwData"), 0);
    names.sort();
    EXPECT_EQ(names, (QStringList{QString::fromUtf8("STRA\xC3\x9F"
                                                    "E.CNV"),
                                  QString::fromUtf8("\xC3\x96L.DAT")}));
}

// Each entry of the drive list remembers, for the run of the program, the folder that OK was
// last pressed in while it was chosen; choosing the entry again shows that folder.
TEST_F(FileLoadDialog, ADriveEntryGoesBackToTheFolderLastConfirmedOnIt) {
    std::filesystem::create_directories(dir.path() / "season");
    ASSERT_TRUE(testdata::LoggerDataWriter().loggedTime(1000).write(dir.path() / "season" / "RUN3.DAT").ok());
    const std::string season = std::filesystem::weakly_canonical(dir.path() / "season").string();
    {
        frmFileLoad dialog(context, "Add New Outing(s)");
        dialog.setFolder(season);
        auto* list = dialog.findChild<QTreeWidget*>("lvwData");
        ASSERT_EQ(list->topLevelItemCount(), 1);
        emit list->itemClicked(list->topLevelItem(0), 0);
        dialog.cmdOK_Click();
        ASSERT_TRUE(dialog.chosenFiles());
    }
    dataFolder = dir.str();  // the next opening starts elsewhere on the same drive
    frmFileLoad again(context, "Add New Outing(s)");
    EXPECT_EQ(again.shownFolder(), std::filesystem::weakly_canonical(dir.path()).string());
    auto* drives = again.findChild<QComboBox*>("Drive1");
    ASSERT_GE(drives->currentIndex(), 0);
    emit drives->activated(drives->currentIndex());
    EXPECT_EQ(again.shownFolder(), season);
    EXPECT_EQ(column(again.findChild<QTreeWidget*>("lvwData"), 0), QStringList{"RUN3.DAT"});
}

TEST_F(FileLoadDialog, TheMenuProtectsALoadedFocusedFile) {
    frmFileLoad dialog(context, "Add New Outing(s)");
    auto* list = dialog.findChild<QTreeWidget*>("lvwData");
    auto action = [&](const char* name) { return dialog.findChild<QAction*>(name); };
    dialog.prepareOptionsMenu();
    for (const char* name : {"mnuCut", "mnuDelete", "mnuRecycle"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_FALSE(action("mnuPaste")->isEnabled());
    EXPECT_FALSE(action("mnuRename")->isEnabled());
    EXPECT_FALSE(action("mnuFloppy")->isEnabled()) << "no floppy folder set";
    list->selectAll();
    dialog.prepareOptionsMenu();
    EXPECT_TRUE(action("mnuCut")->isEnabled());

    // Copy, then paste into another folder: the copy keeps its own name.
    dialog.mnuCopy_Click();
    EXPECT_TRUE(action("mnuPaste")->isEnabled());
    std::filesystem::create_directories(dir.path() / "other");
    dialog.setFolder(dir.file("other"));
    dialog.mnuPaste_Click();
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "other" / "run2.dat"));
    EXPECT_EQ(column(list, 0), (QStringList{"RUN1.DAT", "RUN2.DAT"}));
    EXPECT_FALSE(action("mnuPaste")->isEnabled());
}

TEST_F(FileLoadDialog, PropertiesShowTheChosenFileWithoutLoadingIt) {
    frmFileLoad dialog(context, "Add New Outing(s)");
    auto* list = dialog.findChild<QTreeWidget*>("lvwData");
    emit list->itemClicked(list->topLevelItem(1), 0);
    ASSERT_EQ(dialog.selectedFile(), second);
    dialog.prepareOptionsMenu();
    EXPECT_TRUE(dialog.findChild<QAction*>("mnuProperties")->isEnabled());
    QString shownSession;
    QTimer::singleShot(0, [&] {
        if (auto* p = qobject_cast<mainwindow::ui::frmProperties*>(QApplication::activeModalWidget())) {
            shownSession = p->findChild<QLabel*>("lblSession")->text();
            p->reject();
        }
    });
    dialog.findChild<QAction*>("mnuProperties")->trigger();
    // The chosen file's own session, not the current outing's; the current outing stays.
    EXPECT_EQ(shownSession, "[007.001.001]");
    EXPECT_EQ(session.CurrentOuting, 3);
    EXPECT_EQ(session.Folders[0].Outings[3].DataFilePath, first);
    EXPECT_EQ(dialog.chosenFiles(), std::nullopt);
}

// Add Outing beside a share whose server stopped answering: merely mounted, it holds nothing up
// (the drive list is read from the mount table, no volume asked); holding the data folder, the
// window opens on the root and says the share is not answering, naming it.
TEST_F(FileLoadDialog, AddOutingGoesOnBesideASilentShare) {
    const std::filesystem::path shareFolder = dir.path() / "Share";
    auto made = test_support::SilentShare::mount(shareFolder.string(), std::chrono::seconds(20));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    const std::string notAnswering = std::string("the share ") + test_support::SilentShare::kSource +
                                     " mounted at " + shareFolder.string() + " is not answering";
    {
        platform::ui::ScopedMessageHandler messages;
        frmFileLoad dialog(context, "Add New Outing(s)");
        dialog.show();
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
        EXPECT_GE(
            dialog.findChild<QComboBox*>("Drive1")->findText(QString::fromStdString(shareFolder.string())),
            0);
        EXPECT_EQ(column(dialog.findChild<QTreeWidget*>("lvwData"), 0),
                  (QStringList{"RUN1.DAT", "RUN2.DAT"}));
        EXPECT_TRUE(messages.requests().empty());
    }
    {
        platform::ui::ScopedMessageHandler messages;
        dataFolder = (shareFolder / "Data").string();
        frmFileLoad dialog(context, "Add New Outing(s)");
        dialog.show();
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
        EXPECT_EQ(dialog.shownFolder(), "/");
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.requests()[0].text.toStdString(),
                  "The folder " + dataFolder + " cannot be reached: " + notAnswering + ".");
        EXPECT_EQ(messages.requests()[0].title, "Add New Outing(s)");
    }
}

// A folder chosen on a share whose server stopped answering once the window is open: its path is
// resolved off the window's thread, the share is said, naming it, and the folder shown and its list
// stay as they were; the window goes on.
TEST_F(FileLoadDialog, AFolderChosenOnASilentShareIsSaidAndTheShownFolderStays) {
    const std::filesystem::path shareFolder = dir.path() / "Share";
    platform::ui::ScopedMessageHandler messages;
    frmFileLoad dialog(context, "Add New Outing(s)");
    dialog.show();
    const std::string shown = dialog.shownFolder();
    auto made = test_support::SilentShare::mount(shareFolder.string(), std::chrono::seconds(10));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    const std::string chosen = (shareFolder / "Data").string();
    dialog.setFolder(chosen);
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
    EXPECT_EQ(dialog.shownFolder(), shown);
    EXPECT_EQ(column(dialog.findChild<QTreeWidget*>("lvwData"), 0), (QStringList{"RUN1.DAT", "RUN2.DAT"}));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text.toStdString(),
              "The folder " + chosen + " cannot be reached: the share " + test_support::SilentShare::kSource +
                  " mounted at " + shareFolder.string() + " is not answering.");
    EXPECT_EQ(messages.requests()[0].title, "Add New Outing(s)");
}

// The "Existing" list of a folder on the laptop's own disk that holds a link to a file on a share
// whose server stopped answering: each file's header is read off the window's thread, the linked
// file is listed unreadable and its share said, naming it; the window goes on, the other files listed.
TEST_F(FileLoadDialog, TheExistingListGoesOnBesideAFileOfASilentShare) {
    const std::filesystem::path shareFolder = dir.path() / "Share";
    auto made = test_support::SilentShare::mount(shareFolder.string(), std::chrono::seconds(10));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    std::filesystem::create_symlink(shareFolder / "RUN9.DAT", dir.path() / "LINKED.DAT");
    platform::ui::ScopedMessageHandler messages;
    frmFileLoad dialog(context, "Add New Outing(s)");
    dialog.show();
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
    auto* list = dialog.findChild<QTreeWidget*>("lvwData");
    EXPECT_EQ(column(list, 0), (QStringList{"LINKED.DAT", "RUN1.DAT", "RUN2.DAT"}));
    EXPECT_EQ(column(list, 1), (QStringList{" --- ", "[001.001.001]", "[007.001.001]"}));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text.toStdString(),
              "The file " + dir.file("LINKED.DAT") + " cannot be reached: the share " +
                  test_support::SilentShare::kSource + " mounted at " + shareFolder.string() +
                  " is not answering.");
    EXPECT_EQ(messages.requests()[0].title, "Add New Outing(s)");
}

// Every file below a folder and what it holds, the folders of silent shares left out.
std::map<std::string, std::string> filesUnder(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder); it != decltype(it)(); ++it) {
        if (it->path().filename().string().starts_with("Share")) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        std::ifstream in(it->path(), std::ios::binary);
        files[it->path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// The pop-up menu's file operations beside a share whose server stopped answering once its files
// were listed: each file call is made off the window's thread, and where the share does not answer
// the window says so, naming the file or folder it could not reach and the share, and goes on.
// Nothing else changes: no file of the laptop's own disk, not the list, not Paste's offer.
TEST_F(FileLoadDialog, EachFileOperationGoesOnBesideASilentShareSayingSo) {
    struct Operation {
        const char* name;
        // Done while the share still answers, given its folder.
        std::function<void(frmFileLoad&, const std::string& share)> before;
        std::function<void(frmFileLoad&)> act;
        bool asks;  // the operation asks first (answered Yes)
        const char* what;
        std::function<std::string(const std::string& share)> unreached;
    };
    auto choose = [](frmFileLoad& dialog, const QString& name) {
        auto* list = dialog.findChild<QTreeWidget*>("lvwData");
        list->clearSelection();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            if (item->text(0) != name) continue;
            item->setSelected(true);
            emit list->itemClicked(item, 0);
        }
    };
    const std::string other = dir.file("other");
    std::filesystem::create_directories(other);
    const auto onShare = [](const std::string& share) { return share + "/S1.DAT"; };
    const auto theShare = [](const std::string& share) { return share; };
    const Operation operations[] = {
        {"PasteOfACopyFromTheShare",
         [&](frmFileLoad& d, const std::string& share) {
             d.setFolder(share);
             choose(d, "S1.DAT");
             d.mnuCopy_Click();
             d.setFolder(other);
         },
         [](frmFileLoad& d) { d.mnuPaste_Click(); }, false, "The file", onShare},
        {"PasteOfACutIntoTheShare",
         [&](frmFileLoad& d, const std::string& share) {
             choose(d, "RUN2.DAT");
             d.mnuCut_Click();
             d.setFolder(share);
         },
         [](frmFileLoad& d) { d.mnuPaste_Click(); }, false, "The folder", theShare},
        {"Delete",
         [&](frmFileLoad& d, const std::string& share) {
             d.setFolder(share);
             choose(d, "S1.DAT");
         },
         [](frmFileLoad& d) { d.mnuDelete_Click(); }, true, "The file", onShare},
        {"RecycleBin",
         [&](frmFileLoad& d, const std::string& share) {
             d.setFolder(share);
             choose(d, "S1.DAT");
         },
         [](frmFileLoad& d) { d.mnuRecycle_Click(); }, false, "The file", onShare},
        {"SendToFloppyOnTheShare", [&](frmFileLoad& d, const std::string&) { choose(d, "RUN2.DAT"); },
         [](frmFileLoad& d) { d.mnuFloppy_Click(); }, false, "The folder", theShare},
        {"SendToFloppyFromTheShare",
         [&](frmFileLoad& d, const std::string& share) {
             d.setFolder(share);
             choose(d, "S1.DAT");
         },
         [](frmFileLoad& d) { d.mnuFloppy_Click(); }, false, "The file", onShare},
    };
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        const std::string share = dir.file(std::string("Share") + op.name);
        std::filesystem::create_directories(share);
        write(std::string("Share") + op.name + "/S1.DAT", 2);
        // Floppy copies go into the share, unless they come from it.
        context.FloppyFolder = std::string(op.name) == "SendToFloppyOnTheShare" ? share : other;
        platform::ui::ScopedMessageHandler messages;
        frmFileLoad dialog(context, "Add New Outing(s)");
        dialog.show();
        op.before(dialog, share);
        auto* list = dialog.findChild<QTreeWidget*>("lvwData");
        const QStringList listed = column(list, 0);
        const bool pasteOffered = dialog.findChild<QAction*>("mnuPaste")->isEnabled();
        const auto files = filesUnder(dir.path());
        ASSERT_TRUE(messages.requests().empty());

        auto made = test_support::SilentShare::mount(share, std::chrono::seconds(10));
        if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
        const auto silent = std::move(std::get<0>(made));
        if (op.asks) messages.queueAnswer(platform::ui::Answer::Yes);
        op.act(dialog);
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*silent));

        ASSERT_EQ(messages.requests().size(), op.asks ? 2u : 1u);
        EXPECT_EQ(messages.requests().back().text.toStdString(),
                  std::string(op.what) + " " + op.unreached(share) + " cannot be reached: the share " +
                      test_support::SilentShare::kSource + " mounted at " + share + " is not answering.");
        EXPECT_EQ(messages.requests().back().title, "Add New Outing(s)");
        EXPECT_EQ(column(list, 0), listed);
        EXPECT_EQ(dialog.findChild<QAction*>("mnuPaste")->isEnabled(), pasteOffered);
        EXPECT_EQ(filesUnder(dir.path()), files);
        EXPECT_FALSE(dialog.chosenFiles());
    }
}

}  // namespace
}  // namespace analysis::dialogs::ui
