// Every window and dialog of the download program, opened with the programs' font: no label,
// button, check box or frame title is cut, and no label shows a literal "&".

#include <functional>
#include <memory>

#include <QListWidget>
#include <QTest>

#include "logpull/tests/program_fixture.h"
#include "logpull/ui/CAddressView.h"
#include "logpull/ui/CChanSelectionDlg.h"
#include "logpull/ui/CLcuConfg.h"
#include "logpull/ui/dialogs.h"
#include "tools/testsupport/form_fit.h"

namespace logpull::ui::test {
namespace {

TEST_F(MainFrameTest, EveryFormShowsItsTextsWhole) {
    CAddressView addresses(*app);
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } forms[] = {
        {"CAddressDlg", [&] { return std::make_unique<CAddressDlg>(addresses); }},
        {"CChanSelectionDlg",
         [&] {
             return std::make_unique<CChanSelectionDlg>(*app, std::vector<std::uint16_t>{1, 2});
         }},
        {"CLcuConfg", [&] { return std::make_unique<CLcuConfg>(LcuConfigTexts{}); }},
        {"CWindowTitleDlg", [&] { return std::make_unique<CWindowTitleDlg>(); }},
        {"CDatumDlg", [&] { return std::make_unique<CDatumDlg>(); }},
        {"CInitLcuDlg", [&] { return std::make_unique<CInitLcuDlg>(); }},
        {"CPasswordDlg", [&] { return std::make_unique<CPasswordDlg>(); }},
        {"CSessionData", [&] { return std::make_unique<CSessionData>(); }},
        {"CEntOffset", [&] { return std::make_unique<CEntOffset>(); }},
        {"CHexFileUploadDlg", [&] { return std::make_unique<CHexFileUploadDlg>(); }},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        std::unique_ptr<QWidget> widget = form.make();
        const QStringList faults = test_support::textFitFaults(*widget);
        EXPECT_TRUE(faults.isEmpty()) << form.name << ":\n  " << faults.join("\n  ").toStdString();
        widget->close();
    }
    onLineMonitor({1, 2});
    const QStringList faults = test_support::textFitFaults(*frame);
    EXPECT_TRUE(faults.isEmpty()) << "CMainFrame:\n  " << faults.join("\n  ").toStdString();
}

// The Active Channels dialog shows its first columns whole, each as wide as the longest name:
// none is cut at the dialog's edge, whatever the count of channels.
TEST_F(MainFrameTest, TheActiveChannelsDialogShowsWholeColumns) {
    ASSERT_TRUE(app->settings().saveString(s::kHardware, s::kLevel, "3"));
    app->BuildAvailableChannels();
    frame->onTimer();  // on line: the channel names loaded
    frame->onTimer();
    CChanSelectionDlg dialog(*app, std::vector<std::uint16_t>{1, 2});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* list = dialog.findChild<QListWidget*>("lst1044");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->count(), 16);
    const QRect seen = list->viewport()->rect();
    int whole = 0;
    for (int i = 0; i < list->count(); ++i) {
        const QRect cell = list->visualItemRect(list->item(i));
        if (cell.left() > seen.right() - 4) continue;  // beyond the edge: scrolled into sight whole
        EXPECT_LE(cell.right(), seen.right())
            << list->item(i)->text().toStdString() << " is cut: " << cell.left() << ".." << cell.right()
            << " in " << seen.width();
        whole += cell.right() <= seen.right();
    }
    EXPECT_GE(whole, 16);
    const QStringList faults = test_support::textFitFaults(dialog);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n  ").toStdString();
}

}  // namespace
}  // namespace logpull::ui::test
