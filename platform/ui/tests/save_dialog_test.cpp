/*
 * Drives the save dialog through its real modal loop and checks what comes back. Each test first
 * arms an action with whenDialogShows, then calls showSaveDialog, which blocks until that action
 * has closed the dialog. The action runs while the test's own frame is still waiting, so it can
 * capture locals by reference and leave values there for the checks afterwards. Message boxes go
 * to the fixture's handler, which answers from a queue and records the requests.
 */
#include "platform/ui/save_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/QTest>

#include <functional>

#include "platform/ui/message_box.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace platform::ui;

// Runs `act` on the save dialog once its modal loop has started.
void whenDialogShows(std::function<void(SaveDialog&)> act, int triesLeft = 500) {
    // A zero timer fires only once an event loop runs, so this has to be called before
    // showSaveDialog, not after it.
    QTimer::singleShot(0, [act = std::move(act), triesLeft]() mutable {
        if (auto* dialog = qobject_cast<SaveDialog*>(QApplication::activeModalWidget())) {
            act(*dialog);
        } else if (triesLeft > 0) {
            // Each retry waits for another turn of the loop. After 501 checks without a save
            // dialog it gives up and the action is never run.
            whenDialogShows(std::move(act), triesLeft - 1);
        }
    });
}

class SaveDialogTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::guiApp(); }
    SaveDialogSetup setup() const {
        // The filters are pairs of label and pattern, and the final 2 counts those pairs from one,
        // so Binary starts out selected.
        return {"Export Data", "Ascii (*.ASC)|*.ASC|Binary (*.BIN)|*.BIN|Matlab (*.MAT)|*.MAT",
                QString::fromStdString(dir.str()), "RUN", 2};
    }
    QString file(const char* name) const { return QString::fromStdString(dir.file(name)); }
    test_support::ScratchDir dir;
    ScopedMessageHandler boxes;
};

TEST_F(SaveDialogTest, ShowsItsSetupAndGivesThePathAndTheFilterChosen) {
    QStringList shownFilters;
    QString shownFilter, shownTitle, shownName;
    whenDialogShows([&](SaveDialog& d) {
        shownFilters = d.nameFilters();
        shownFilter = d.selectedNameFilter();
        shownTitle = d.windowTitle();
        shownName = d.findChild<QLineEdit*>("fileNameEdit")->text();
        // The format follows the filter chosen, not the extension typed.
        d.selectNameFilter("Matlab (*.MAT)");
        d.selectFile(file("OUT.BIN"));
        d.accept();
    });
    const auto choice = showSaveDialog(nullptr, setup());
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, file("OUT.BIN"));
    // Matlab is the third pair, so 3 although the name ends in .BIN.
    EXPECT_EQ(choice->filterIndex, 3);
    EXPECT_EQ(shownFilters, (QStringList{"Ascii (*.ASC)", "Binary (*.BIN)", "Matlab (*.MAT)"}));
    EXPECT_EQ(shownFilter, "Binary (*.BIN)");
    EXPECT_EQ(shownTitle, "Export Data");
    EXPECT_EQ(shownName, "RUN");
    EXPECT_TRUE(boxes.requests().empty());
}

TEST_F(SaveDialogTest, CancelTitleBarCloseAndEscapeChooseNothing) {
    const std::pair<const char*, std::function<void(SaveDialog&)>> ways[] = {
        {"cancel", [](SaveDialog& d) { d.reject(); }},
        {"title bar", [](SaveDialog& d) { d.close(); }},
        {"escape", [](SaveDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.first);
        whenDialogShows([&, how = way.second](SaveDialog& d) {
            d.selectFile(file("TYPED.ASC"));  // a name typed, then abandoned
            how(d);
        });
        EXPECT_FALSE(showSaveDialog(nullptr, setup()));
    }
}

TEST_F(SaveDialogTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    QFile old(file("OLD.ASC"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();
    bool stayedOpen = false;
    whenDialogShows([&](SaveDialog& d) {
        d.selectFile(file("OLD.ASC"));
        // accept asks before it returns, so each answer must be queued first. No leaves the dialog
        // open for the second accept, which Yes lets through.
        boxes.queueAnswer(Answer::No);
        d.accept();
        stayedOpen = d.isVisible();
        boxes.queueAnswer(Answer::Yes);
        d.accept();
    });
    const auto choice = showSaveDialog(nullptr, setup());
    EXPECT_TRUE(stayedOpen);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->path, file("OLD.ASC"));
    ASSERT_EQ(boxes.requests().size(), 2u);
    EXPECT_EQ(boxes.requests()[0].title, "Export Data");
    EXPECT_EQ(boxes.requests()[0].text, "OLD.ASC already exists.\nDo you want to replace it?");
    EXPECT_EQ(boxes.requests()[0].icon, Icon::Exclamation);
    EXPECT_EQ(boxes.requests()[0].buttons, Buttons::YesNo);
}

}  // namespace
