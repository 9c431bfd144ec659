// The window walk's ways: a window shown once a question asked inside another window is answered
// (both closed before it shows) is met through the answer, and the way back reaches that window and
// no other.
#include "tools/testsupport/window_walk.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <QDialog>
#include <QProgressDialog>
#include <QPushButton>

#include "tools/testsupport/gui_app.h"

namespace {

// A modal window with one button, OK, that closes it.
bool askedAndAnswered(const char* name) {
    QDialog dialog;
    dialog.setObjectName(name);
    auto* ok = new QPushButton("OK", &dialog);
    ok->setObjectName("cmdOK");
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    return dialog.exec() == QDialog::Accepted;
}

// A command as a conversion runs: its file chosen, a question about a column, then its progress.
void convert() {
    if (!askedAndAnswered("frmPick")) return;
    if (!askedAndAnswered("frmAsk")) return;
    QDialog progress;
    progress.setObjectName("frmProgress");
    progress.exec();
}

TEST(WindowWalk, AWindowShownAfterAQuestionIsAnsweredIsReachedThroughTheAnswer) {
    test_support::guiApp();
    const auto found = test_support::walkWindows(convert);
    const auto at = std::find_if(found.begin(), found.end(),
                                 [](const test_support::WalkedWindow& w) { return w.name == "frmProgress"; });
    ASSERT_NE(at, found.end());
    // The progress takes no input: it only tells; a question does not.
    EXPECT_TRUE(at->onlyTells);
    EXPECT_TRUE(std::none_of(found.begin(), found.end(), [](const test_support::WalkedWindow& w) {
        return w.name == "frmAsk" && w.onlyTells;
    }));
    std::vector<std::string> way;
    for (const auto& step : at->way)
        if (step.kind == test_support::WalkStep::Kind::Ok) way.push_back(step.opens);
    EXPECT_EQ(way, (std::vector<std::string>{"frmAsk", "frmProgress"})) << at->describe();

    std::string acted;
    EXPECT_TRUE(test_support::reachWindow(
        convert, at->way, [&](QWidget& w) { acted = w.objectName().toStdString(); },
        [](QWidget& w) { w.close(); }));
    EXPECT_EQ(acted, "frmProgress");
}

TEST(WindowWalk, AWayBackThatReachesAnotherWindowIsSaidAndDoesNothingThere) {
    test_support::guiApp();
    const auto found = test_support::walkWindows(convert);
    const auto at = std::find_if(found.begin(), found.end(),
                                 [](const test_support::WalkedWindow& w) { return w.name == "frmProgress"; });
    ASSERT_NE(at, found.end());
    // The question's answer left out: the way back meets the question where the progress stood.
    std::vector<test_support::WalkStep> shorter = at->way;
    ASSERT_FALSE(shorter.empty());
    shorter.pop_back();
    shorter.back().opens = "frmProgress";
    bool acted = false;
    EXPECT_NONFATAL_FAILURE(
        (void)test_support::reachWindow(
            convert, shorter, [&](QWidget&) { acted = true; }, [](QWidget& w) { w.close(); }),
        "the way back reached frmAsk where the walk met frmProgress");
    EXPECT_FALSE(acted);
}

// A read's progress as the program shows it while a read takes long: a bar and its words, no button.
TEST(WindowWalk, AProgressWithNoButtonOnlyTells) {
    test_support::guiApp();
    const auto found = test_support::walkWindows([] {
        QProgressDialog progress;
        progress.setObjectName("prgRead");
        progress.setLabelText("Reading");
        progress.setCancelButton(nullptr);
        progress.exec();
    });
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found.front().onlyTells) << found.front().describe();
}

}  // namespace
