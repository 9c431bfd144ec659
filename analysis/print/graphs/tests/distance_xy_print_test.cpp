// The distance graph and the XY plot printed from the analysis main window as the user does it:
// the window open, "&Print" pressed in the File menu the user sees, the page written to a PDF
// where no printer is set up, and its text read back with pdftotext.

#include "analysis/print/graphs/ui/distance_xy_print_entries.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPrinterInfo>
#include <QProcess>
#include <QTest>

#include <filesystem>

#include "analysis/core/reference_lap.h"
#include "analysis/distance/ui/distance_window.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/xy3d/ui/xy_window.h"
#include "platform/ui/message_box.h"
#include "shared/ui/print_job.h"

namespace analysis::print::graphs {
namespace {

using mainwindow::WindowKind;

// The program on the sample install with the distance graph, the XY plot and their printouts
// joined; a print to PDF goes to a file of the test's scratch folder.
class DistanceXYPrintTest : public analysis::test::SampleMainWindow {
protected:
    void SetUp() override {
        if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeMain());
        distance::registerDistanceGraph(*main);
        xy3d::ui::registerXYPlot(*main);
        registerDistanceXYPrintouts(*main);
        refreshAsTheTreeDoes();
        ASSERT_NO_FATAL_FAILURE(startMain());
        m_previousChooser = shared::ui::choosePdfPath;
        shared::ui::choosePdfPath = [this](QWidget*, const QString& suggested) {
            suggestions.push_back(suggested);
            return QString::fromStdString(pdf);
        };
    }
    void TearDown() override {
        if (m_previousChooser) shared::ui::choosePdfPath = m_previousChooser;
        SampleMainWindow::TearDown();
    }
    core::FolderRecord& folder() { return main->session().currentFolder(); }
    // Presses "&Print" in the File menu; the text of the page printed, as pdftotext reads it.
    std::string printFromTheFileMenu() {
        QAction* print = menuEntry(QStringLiteral("&File"), QStringLiteral("&Print"));
        EXPECT_NE(print, nullptr);
        if (!print) return {};
        EXPECT_TRUE(print->isEnabled());
        print->trigger();
        EXPECT_TRUE(std::filesystem::exists(pdf)) << "no page was printed";
        QProcess text;
        text.start(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
        EXPECT_TRUE(text.waitForFinished(30000));
        return text.readAllStandardOutput().toStdString();
    }

    platform::ui::ScopedMessageHandler messages;
    const std::string pdf = m_scratch.file("printout.pdf");
    std::vector<QString> suggestions;

private:
    std::function<QString(QWidget*, const QString&)> m_previousChooser;
};

TEST_F(DistanceXYPrintTest, PrintingTheDistanceGraphPutsItsDistanceAxisOnThePage) {
    ASSERT_TRUE(main->OpenOutingFile(analysis::test::writeDistanceOuting(m_scratch.file("RUN.DAT"))));
    showOnly(0, {0, 2});
    main->LoadTreeData();
    folder().DistanceZoomRange = {0, 300};
    ASSERT_TRUE(main->actions().trigger("mnuDistance"));
    QWidget* window = main->folderWindow(WindowKind::Distance);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    const std::string page = printFromTheFileMenu();
    ASSERT_EQ(suggestions.size(), 1u);
    EXPECT_TRUE(messages.requests().empty()) << messages.requests().front().text.toStdString();
    // The distance axis under the traces and the page header under it.
    for (const char* label : {"0.000", "50.00", "100.0", "250.0", "feet", "Channel :", "Speed", "RPM"})
        EXPECT_NE(page.find(label), std::string::npos) << label << " missing from:\n" << page;
}

TEST_F(DistanceXYPrintTest, PrintingTheXYPlotPutsItsXAxisOnThePage) {
    ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
    showOnly(1, {2, 3});
    main->LoadTreeData();
    folder().TimeZoomRange = {0, static_cast<std::int32_t>(core::GetReferenceLapTime(folder()))};
    // The basic edition leaves "&XY Plot" disabled; the window opens all the same.
    main->actions().setEnabled("mnuXYPlots", true);
    ASSERT_TRUE(main->actions().trigger("mnuXYPlots"));
    QWidget* window = main->folderWindow(WindowKind::XYPlot);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    const std::string page = printFromTheFileMenu();
    ASSERT_EQ(suggestions.size(), 1u);
    EXPECT_TRUE(messages.requests().empty()) << messages.requests().front().text.toStdString();
    // The X channel "System Speed" in mph, its scale labelled from its minimum.
    for (const char* label : {"mph", "0.000", "Channel :", "System Speed"})
        EXPECT_NE(page.find(label), std::string::npos) << label << " missing from:\n" << page;
}

}  // namespace
}  // namespace analysis::print::graphs
