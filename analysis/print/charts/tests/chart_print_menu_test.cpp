// The histogram and frequency windows printed through the main window's "&Print" entry, as
// the user prints them: the page goes to a PDF (no printer is set up) whose text is read back.

#include "analysis/print/charts/ui/chart_printouts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPrinterInfo>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "analysis/histogram/histogram_counts.h"
#include "analysis/histogram/ui/histogram_window.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/spectrum/ui/frequency_window.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/timegraph/ui/graph_window.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/message_box.h"
#include "shared/format_helpers.h"
#include "shared/ui/print_job.h"

namespace analysis::print::charts {
namespace {

using mainwindow::WindowKind;

// The program on the sample install with the sample outing (three laps of 20 s at 100 samples
// a second: Throttle 0..100 %, Brake Press, RPM, System Speed) in folder 0, lap 1 of the speed
// and the throttle shown, the throttle the axis channel.
class ChartPrintMenuTest : public analysis::test::SampleMainWindow {
protected:
    void SetUp() override {
        if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
        if (std::system("command -v pdftotext > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "pdftotext is not installed";
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeMain());
        timegraph::registerTimeGraph(*main);
        histogram::registerHistogramWindow(
            *main, [this]() -> mainwindow::ui::frmPopupMenus& { return mainwindow::ui::PopupMenus(*main); });
        spectrum::registerFrequencyWindow(*main);
        registerChartPrintouts(*main);
        refreshAsTheTreeDoes();
        ASSERT_NO_FATAL_FAILURE(startMain());
        ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
        showOnly(1, {3, 0});
        main->LoadTreeData();
        folder().TimeZoomRange = {0, 20000};
    }
    void TearDown() override {
        shared::ui::choosePdfPath = m_previousChooser;
        SampleMainWindow::TearDown();
    }
    core::FolderRecord& folder() { return main->session().currentFolder(); }

    /// Opens a window kind through its View entry, which the basic edition shows disabled.
    void openThroughView(const QString& caption, const char* entryName, WindowKind kind) {
        QAction* entry = menuEntry(QStringLiteral("&View"), caption);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->isEnabled());
        main->actions().setEnabled(entryName, true);
        entry->trigger();
        QWidget* window = main->folderWindow(kind);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    /// Presses "&Print" in the File menu and reads back the text of the PDF it made.
    std::string printFromTheFileMenu(const std::string& name) {
        const std::string pdf = m_scratch.file(name + ".pdf");
        shared::ui::choosePdfPath = [pdf](QWidget*, const QString&) { return QString::fromStdString(pdf); };
        QAction* print = menuEntry(QStringLiteral("&File"), QStringLiteral("&Print"));
        EXPECT_NE(print, nullptr);
        if (!print) return {};
        EXPECT_TRUE(print->isEnabled());
        print->trigger();
        for (const auto& r : messages.requests()) ADD_FAILURE() << r.text.toStdString();
        EXPECT_TRUE(std::filesystem::exists(pdf));
        const std::string txt = m_scratch.file(name + ".txt");
        EXPECT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
        std::ifstream in(txt);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    platform::ui::ScopedMessageHandler messages;
    const decltype(shared::ui::choosePdfPath) m_previousChooser = shared::ui::choosePdfPath;
};

TEST_F(ChartPrintMenuTest, TheHistogramWindowPrintsItsScaleBinAxisAndValueRow) {
    ASSERT_NO_FATAL_FAILURE(
        openThroughView(QStringLiteral("&Histograms"), "mnuHistogram", WindowKind::Histo));
    const std::string text = printFromTheFileMenu("histogram");
    // The percent scale, the throttle's bins of 5 % from 0, and the page header's key.
    for (const char* expected :
         {"10%", "90%", "5.000", "10.00", "50.00", "Channel :", "Throttle", "System Speed"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // The value row of the throttle's first bin.
    const auto& trace = folder().Outings[0].Laps[1].Channels[0];
    ASSERT_GT(trace.HistoSampleCount, 0);
    const std::string firstShare =
        platform::Format(100.0 * histogram::binFraction(trace.Bins[0].Count, trace.HistoSampleCount), "0.00");
    EXPECT_NE(text.find(firstShare), std::string::npos) << firstShare;
    EXPECT_EQ(text.find("secs"), std::string::npos);

    // The seconds scale when the window shows seconds.
    main->session().Options.HistoTimeScale = core::kTrue;
    const std::string seconds = printFromTheFileMenu("histogram-seconds");
    EXPECT_NE(seconds.find("secs"), std::string::npos) << seconds;
    EXPECT_NE(seconds.find("18.00"), std::string::npos) << "45 of 50 divisions of 20 s";
}

TEST_F(ChartPrintMenuTest, TheFrequencyWindowPrintsItsHertzAndPsdAxes) {
    showOnly(1, {3});
    main->LoadTreeData();
    ASSERT_NO_FATAL_FAILURE(
        openThroughView(QStringLiteral("&Frequency Plot"), "mnuFrequencyPlot", WindowKind::Frequency));
    ASSERT_FALSE(folder().Outings[0].Laps[1].Channels[3].Spectrum.empty()) << "the window computed it";
    const std::string text = printFromTheFileMenu("frequency");
    // 100 samples a second: 0 to 50 Hz, labelled every 5 Hz up to 45.
    for (const char* expected : {"Hz", "PSD", "0.00", "25.00", "45.00", "Channel :", "System Speed"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    const core::ChannelRecord& speed = folder().Outings[0].Channels[3];
    EXPECT_NE(text.find(std::string(platform::trimLeft(shared::FormatValue(speed.FftScaleInUseMinimum)))),
              std::string::npos);
}

}  // namespace
}  // namespace analysis::print::charts
