#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <variant>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include "config/mainwindow/ui/frmGetPath.h"
#include "config/mainwindow/ui/frmSetPath.h"
#include "platform/ui/message_box.h"
#include "shared/ui/folder_lists.h"
#include "shared/ui/folder_tree_model.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/silent_share.h"
#include "tools/testsupport/silent_share_loop.h"

namespace {

using platform::ui::Answer;
using platform::ui::ScopedMessageHandler;

QString toQString(const std::string& s) { return QString::fromStdString(s); }

// Shows `folder` in a picker's folder list as a click there would.
void showInFolderList(QDialog& dialog, const std::string& folder) {
    auto* view = dialog.findChild<QTreeView*>("Dir1");
    auto* model = qobject_cast<shared::ui::FolderTreeModel*>(view->model());
    view->setCurrentIndex(model->indexOf(toQString(folder)));
}

// Chooses the drive entry that holds `folder` in the drive list, as the user would.
void chooseDriveOf(QDialog& dialog, const std::string& folder) {
    auto* drives = dialog.findChild<QComboBox*>("Drive1");
    const int entry = drives->findText(shared::ui::driveOf(toQString(folder)));
    ASSERT_GE(entry, 0);
    drives->setCurrentIndex(entry);
    emit drives->activated(entry);
}

// The region of a widget painted since it was made.
class PaintedRegion : public QObject {
public:
    explicit PaintedRegion(QWidget* widget) { widget->installEventFilter(this); }
    const QRegion& region() const { return m_region; }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) m_region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QRegion m_region;
};

struct FolderPickers : ::testing::Test {
    void SetUp() override { test_support::guiApp(); }
    test_support::ScratchDir dir;
};

TEST_F(FolderPickers, SetPathOpensAtThePickerFolderAndTakesAnExistingFolderWithoutAsking) {
    std::string pickerFolder = dir.str();
    std::filesystem::create_directories(dir.file("other"));
    ScopedMessageHandler messages;
    config::frmSetPath dialog(pickerFolder);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Select Path");
    auto* path = dialog.findChild<QLineEdit*>("txtPath");
    EXPECT_EQ(path->text(), toQString(dir.str()));
    EXPECT_EQ(path->selectedText(), toQString(dir.str()));

    path->setText(toQString(dir.file("other") + "   "));
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(messages.requests().empty());
    EXPECT_EQ(dialog.result(), dir.file("other"));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(FolderPickers, SetPathCreatesBothLevelsOfANewFolderWhenTheUserAgrees) {
    std::string pickerFolder = dir.str();
    const std::string typed = dir.file("season/race1");
    ScopedMessageHandler messages;
    messages.queueAnswer(Answer::Yes);
    config::frmSetPath dialog(pickerFolder);
    dialog.show();
    dialog.findChild<QLineEdit*>("txtPath")->setText(toQString(typed));
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "Create");
    EXPECT_EQ(messages.requests()[0].text, "OK to create new Directory :");
    EXPECT_EQ(messages.requests()[0].icon, platform::ui::Icon::Question);
    EXPECT_TRUE(std::filesystem::is_directory(typed));
    EXPECT_EQ(dialog.result(), typed);
    // The picker folder is the folder the list shows, not the typed one.
    EXPECT_EQ(pickerFolder, dir.str());
}

TEST_F(FolderPickers, SetPathAnsweredNoStaysOpenWithItsTextAndCancelGivesNothing) {
    std::string pickerFolder = dir.str();
    const std::string typed = dir.file("not/yet");
    ScopedMessageHandler messages;
    messages.queueAnswer(Answer::No);
    config::frmSetPath dialog(pickerFolder);
    dialog.show();
    auto* path = dialog.findChild<QLineEdit*>("txtPath");
    path->setText(toQString(typed));
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(path->text(), toQString(typed));
    EXPECT_EQ(dialog.result(), "");
    EXPECT_FALSE(std::filesystem::exists(dir.file("not")));

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), "");
    EXPECT_EQ(pickerFolder, dir.str());
}

TEST_F(FolderPickers, SetPathRemembersAFolderPerDriveOnlyAtOk) {
    const std::string first = dir.file("first");
    const std::string second = dir.file("second");
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    ScopedMessageHandler messages;
    {
        std::string pickerFolder = first;
        config::frmSetPath dialog(pickerFolder);
        dialog.show();
        // Nothing confirmed on this drive yet: back to the drive, not to the folder shown.
        chooseDriveOf(dialog, first);
        EXPECT_NE(dialog.findChild<QLineEdit*>("txtPath")->text(), toQString(first));
        showInFolderList(dialog, first);
        EXPECT_EQ(dialog.findChild<QLineEdit*>("txtPath")->text(), toQString(first));
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_EQ(pickerFolder, first);
    }
    std::string pickerFolder = second;
    config::frmSetPath dialog(pickerFolder);
    dialog.show();
    chooseDriveOf(dialog, second);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("txtPath")->text(), toQString(first));
    EXPECT_TRUE(messages.requests().empty());
}

TEST_F(FolderPickers, ADriveThatCannotBeReadIsReportedAndTheListsAgreeAgain) {
    std::string pickerFolder = dir.str();
    ScopedMessageHandler messages;
    config::frmSetPath dialog(pickerFolder);
    dialog.show();
    auto* drives = dialog.findChild<QComboBox*>("Drive1");
    const QString before = drives->currentText();
    drives->addItem(toQString(dir.file("unplugged")));
    drives->setCurrentIndex(drives->count() - 1);
    emit drives->activated(drives->count() - 1);
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].title, "File Open");
    EXPECT_EQ(messages.requests()[0].text, "Disk or drive not ready");
    EXPECT_EQ(drives->currentText(), before);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("txtPath")->text(), toQString(dir.str()));
}

TEST_F(FolderPickers, GetPathStartsAtTheGivenFolderOrTheProgramFolder) {
    struct Case {
        std::string initial;
        std::string opensAt;
    } cases[] = {
        {dir.str(), dir.str()},
        {"", QCoreApplication::applicationDirPath().toStdString()},
        {dir.file("missing"), QCoreApplication::applicationDirPath().toStdString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initial);
        config::frmGetPath dialog(c.initial);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Select Path");
        QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), c.opensAt);
    }
    config::frmGetPath cancelled(dir.str());
    cancelled.show();
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(cancelled.result(), "");
}

// The folder list read folders in the background and sorted them afterwards, which scrolled the list
// back to its top ("/"). Each folder is now listed, sorted, as it is opened: the picker opens
// showing its folder, selected and in view, far down the list of its sorted folder.
TEST_F(FolderPickers, BothPickersOpenShowingAndSelectingTheirFolder) {
    // Far down the list: many folders sort before it.
    const std::string deep = dir.file("a/b/c/zz");
    std::filesystem::create_directories(deep);
    for (int i = 10; i < 70; ++i)
        std::filesystem::create_directories(dir.file("a/b/c/d" + std::to_string(i)));
    std::string pickerFolder = deep;
    const std::function<std::unique_ptr<QDialog>()> pickers[] = {
        [&] { return std::make_unique<config::frmGetPath>(deep); },
        [&] { return std::make_unique<config::frmSetPath>(pickerFolder); },
    };
    for (const auto& make : pickers) {
        const std::unique_ptr<QDialog> dialog = make();
        SCOPED_TRACE(dialog->metaObject()->className());
        auto* view = dialog->findChild<QTreeView*>("Dir1");
        auto* model = qobject_cast<shared::ui::FolderTreeModel*>(view->model());
        dialog->show();
        QCoreApplication::processEvents();
        const QPersistentModelIndex folder = model->indexOf(toQString(deep));
        ASSERT_TRUE(folder.isValid());
        EXPECT_EQ(model->rowCount(folder.parent()), 61);
        EXPECT_EQ(folder.row(), 60);
        EXPECT_EQ(model->index(0, 0, folder.parent()).data().toString(), "d10");
        EXPECT_EQ(view->currentIndex(), folder);
        EXPECT_GT(view->verticalScrollBar()->value(), 0) << "the list shows its top";
        const QRect row = view->visualRect(folder);
        EXPECT_TRUE(view->viewport()->rect().contains(row.center()))
            << row.y() << " outside 0.." << view->viewport()->height();
        for (QModelIndex up = folder.parent(); up.isValid(); up = up.parent())
            EXPECT_TRUE(view->isExpanded(up));
        // Once the user moves in the list, a later sort leaves the view where the user put it.
        view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        model->sort(0, Qt::DescendingOrder);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    }
}

TEST_F(FolderPickers, GetPathReturnsToTheFolderLastShownOnADrive) {
    const std::string shown = dir.file("shown");
    std::filesystem::create_directories(shown);
    config::frmGetPath dialog(dir.str());
    dialog.show();
    showInFolderList(dialog, shown);
    chooseDriveOf(dialog, shown);
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), shown);
}

// Both pickers opened on a folder that stands on a share whose server stopped answering (the folder
// registered for a car, the picker folder): each opens on its own start, says the share is not
// answering, naming it, and goes on.
TEST_F(FolderPickers, APickerOpenedOnAFolderOfASilentShareSaysSoAndGoesOn) {
    const std::string shareFolder = dir.file("Share");
    auto made = test_support::SilentShare::mount(shareFolder, std::chrono::seconds(20));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    const std::string folder = shareFolder + "/Car1";
    const std::string said = "The folder " + folder + " cannot be reached: the share " +
                             test_support::SilentShare::kSource + " mounted at " + shareFolder +
                             " is not answering.";
    std::string pickerFolder = folder;
    const std::vector<std::function<std::unique_ptr<QDialog>()>> pickers{
        [&] { return std::make_unique<config::frmGetPath>(folder); },
        [&] { return std::make_unique<config::frmSetPath>(pickerFolder); }};
    for (std::size_t p = 0; p < pickers.size(); ++p) {
        ScopedMessageHandler messages;
        const auto dialog = pickers[p]();
        dialog->show();
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*share)) << "picker " << p;
        ASSERT_EQ(messages.requests().size(), 1u) << "picker " << p;
        EXPECT_EQ(messages.requests()[0].text.toStdString(), said);
        EXPECT_EQ(messages.requests()[0].title, "Select Path");
    }
}

// Set Path's OK with a folder typed on a share whose server stopped answering: the folder is looked
// at off the window's thread, the share is said not to answer, naming it, and the window stays open
// as edited, nothing taken; the picker folder and the folders remembered are as before.
TEST_F(FolderPickers, SetPathOkWithAFolderTypedOnASilentShareSaysSoAndTakesNothing) {
    const std::string shareFolder = dir.file("Share");
    auto made = test_support::SilentShare::mount(shareFolder, std::chrono::seconds(20));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    const std::string typed = shareFolder + "/Season/Race1";
    std::string pickerFolder = dir.str();
    ScopedMessageHandler messages;
    config::frmSetPath dialog(pickerFolder);
    dialog.show();
    auto* path = dialog.findChild<QLineEdit*>("txtPath");
    path->setText(toQString(typed + "  "));
    QTest::mouseClick(dialog.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
    ASSERT_EQ(messages.requests().size(), 1u);
    EXPECT_EQ(messages.requests()[0].text.toStdString(),
              "The folder " + typed + " cannot be reached: the share " + test_support::SilentShare::kSource +
                  " mounted at " + shareFolder + " is not answering.");
    EXPECT_EQ(messages.requests()[0].title, "Select Path");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(path->text(), toQString(typed + "  "));
    EXPECT_EQ(dialog.result(), "");
    EXPECT_EQ(pickerFolder, dir.str());
}

// A picker's folder list opened on the folder that holds the silent share: the share's folder is
// listed without being asked, and opened (or a folder looked up inside it), it is said not to answer,
// naming it; the window goes on. The folder list's model looked at a folder on the window's thread as
// it was opened, and froze with the share.
TEST_F(FolderPickers, OpeningAFolderOfASilentShareInTheListSaysSoAndGoesOn) {
    const std::string shareFolder = dir.file("Share");
    auto made = test_support::SilentShare::mount(shareFolder, std::chrono::seconds(20));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    std::filesystem::create_directories(dir.file("Car2"));
    const std::string said = "The folder " + shareFolder + " cannot be reached: the share " +
                             test_support::SilentShare::kSource + " mounted at " + shareFolder +
                             " is not answering.";
    std::string pickerFolder = dir.str();
    const std::vector<std::function<std::unique_ptr<QDialog>()>> pickers{
        [&] { return std::make_unique<config::frmGetPath>(dir.str()); },
        [&] { return std::make_unique<config::frmSetPath>(pickerFolder); }};
    for (std::size_t p = 0; p < pickers.size(); ++p) {
        SCOPED_TRACE(p);
        ScopedMessageHandler messages;
        const auto dialog = pickers[p]();
        dialog->show();
        auto* view = dialog->findChild<QTreeView*>("Dir1");
        auto* model = qobject_cast<shared::ui::FolderTreeModel*>(view->model());
        const QModelIndex holder = model->indexOf(toQString(dir.str()));
        ASSERT_TRUE(holder.isValid());
        view->expand(holder);
        ASSERT_EQ(model->rowCount(holder), 2);
        const QModelIndex shareRow = model->index(1, 0, holder);
        ASSERT_EQ(model->filePath(shareRow).toStdString(), shareFolder);
        view->setCurrentIndex(shareRow);
        view->expand(shareRow);
        EXPECT_FALSE(model->indexOf(toQString(shareFolder + "/Car1")).isValid());
        EXPECT_TRUE(test_support::timerFiresWhileSilent(*share));
        ASSERT_EQ(messages.requests().size(), 1u);
        EXPECT_EQ(messages.requests()[0].text.toStdString(), said);
        EXPECT_EQ(messages.requests()[0].title, "Select Path");
        // The rest of the list goes on as ever.
        EXPECT_TRUE(model->indexOf(toQString(dir.file("Car2"))).isValid());
    }
}

// A folder shown in a picker's folder list takes the highlight off the row it leaves: that row is
// painted again. The list moved its selection unheard by the view, and the row left stayed
// highlighted on the screen beside the new one.
TEST_F(FolderPickers, TheFolderListRepaintsEachRowThatLeavesTheSelection) {
    const std::string first = dir.file("first");
    const std::string second = dir.file("second");
    std::filesystem::create_directories(first);
    std::filesystem::create_directories(second);
    QWidget window;
    shared::ui::RememberedFolders remembered;
    auto* lists = new shared::ui::FolderLists(&window, remembered);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(lists->Drive1);
    layout->addWidget(lists->Dir1);
    window.resize(400, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* view = lists->Dir1;
    auto* model = qobject_cast<shared::ui::FolderTreeModel*>(view->model());
    lists->setFolder(toQString(second));
    // Whatever was still to lay out and paint is painted before the count starts.
    QCoreApplication::processEvents();
    view->viewport()->repaint();
    QCoreApplication::processEvents();

    PaintedRegion painted(view->viewport());
    lists->setFolder(toQString(first));
    const QRect left = view->visualRect(model->indexOf(toQString(second)));
    const QRect entered = view->visualRect(model->indexOf(toQString(first)));
    ASSERT_TRUE(view->viewport()->rect().contains(left));
    ASSERT_TRUE(view->viewport()->rect().contains(entered));
    // A poll with a deadline: the row left is painted at the loop's next paint, or never.
    EXPECT_TRUE(QTest::qWaitFor([&] { return painted.region().contains(left.center()); }));
    EXPECT_TRUE(painted.region().contains(entered.center()));
    EXPECT_EQ(view->selectionModel()->selectedIndexes(), QModelIndexList{model->indexOf(toQString(first))});
}

}  // namespace
