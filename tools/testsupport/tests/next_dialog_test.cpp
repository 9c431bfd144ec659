// The test support's driver of the next modal dialog: it answers the dialog a command opens,
// passes over the one already open, and fails the test when the awaited dialog does not come.
#include "tools/testsupport/next_dialog.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>

#include "tools/testsupport/gui_app.h"

namespace {

using namespace std::chrono_literals;

TEST(NextDialog, RunsTheActionOnTheDialogTheCommandOpensAndPassesOverTheOneAlreadyOpen) {
    test_support::guiApp();
    QDialog outer;
    outer.setObjectName("outer");
    QString innerSeen;
    auto watch = test_support::onNextDialog<QDialog>([&](QDialog& shown) {
        EXPECT_EQ(shown.objectName(), "outer");
        auto inner = test_support::onNextDialog<QDialog>([&](QDialog& d) {
            innerSeen = d.objectName();
            d.accept();
        });
        QDialog second(&shown);
        second.setObjectName("inner");
        EXPECT_EQ(second.exec(), QDialog::Accepted);
        EXPECT_TRUE(inner.wait());
        shown.accept();
    });
    EXPECT_EQ(outer.exec(), QDialog::Accepted);
    EXPECT_TRUE(watch.wait());
    EXPECT_EQ(innerSeen, "inner");
}

void openNothing() {
    auto watch = test_support::onNextDialog<QDialog>([](QDialog& d) { d.accept(); }, 50ms);
}

void openAPlainDialogForAMessageBox() {
    auto watch = test_support::onNextDialog<QMessageBox>([](QMessageBox& box) { box.accept(); }, 50ms);
    QDialog plain;
    plain.setObjectName("plain");
    EXPECT_EQ(plain.exec(), QDialog::Rejected);  // closed at the time-out, so the test ends
}

TEST(NextDialog, FailsTheTestWhenTheAwaitedDialogDoesNotCome) {
    test_support::guiApp();
    EXPECT_NONFATAL_FAILURE(openNothing(), "no modal dialog came");
    EXPECT_NONFATAL_FAILURE(openAPlainDialogForAMessageBox(), "\"plain\", is not the awaited type");
}

}  // namespace
