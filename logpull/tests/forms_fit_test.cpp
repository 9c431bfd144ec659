// Every window and dialog of the download program, opened with the programs' font: no label,
// button, check box or frame title is cut, and no label shows a literal "&".

#include <functional>
#include <memory>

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

}  // namespace
}  // namespace logpull::ui::test
