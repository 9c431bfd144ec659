// The frequency window opened through the analysis main window, as the program runs it, beside
// the time graph whose cursor it follows.

#include "analysis/spectrum/ui/frequency_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "analysis/core/reference_lap.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/plot/value_text.h"
#include "analysis/spectrum/spectrum.h"
#include "analysis/spectrum/ui/frmFrequency.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/timegraph/ui/frmGraph.h"
#include "analysis/timegraph/ui/graph_window.h"
#include "platform/core/number_rules.h"
#include "platform/ui/message_box.h"

namespace analysis::spectrum {
namespace {

using mainwindow::WindowKind;

// The program on the sample install with the sample outing (channel 3 the speed at 100 samples
// a second) in folder 0, lap 1 of channel 3 shown, its first 20 s in view.
class FrequencyWindowTest : public analysis::test::SampleMainWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeMain());
        timegraph::registerTimeGraph(*main);
        registerFrequencyWindow(*main);
        refreshAsTheTreeDoes();
        ASSERT_NO_FATAL_FAILURE(startMain());
        ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
        showOnly(1, {3});
        main->LoadTreeData();
        folder().TimeZoomRange = {0, 20000};
    }
    core::FolderRecord& folder() { return main->session().currentFolder(); }
    frmFrequency* frequencyWindow() const {
        return dynamic_cast<frmFrequency*>(main->folderWindow(WindowKind::Frequency));
    }
    QString label(QWidget* window, const QString& name) const {
        auto* l = window->findChild<QLabel*>(name);
        return l ? l->text() : QStringLiteral("(none)");
    }
    /// The spectrum value of the shown trace at a frequency cursor, as its row shows it.
    QString expectedRow(float cursor) {
        const auto& spectrum = folder().Outings[0].Laps[1].Channels[3].Spectrum;
        const float rateHz = folder().Outings[0].Channels[3].SampleRate * 1000;
        const std::int64_t k = spectrumElementAt(cursor, lengthOfSpectrum(spectrum), rateHz);
        const float value =
            k >= 0 && k < lengthOfSpectrum(spectrum) / 2 ? spectrum[static_cast<std::size_t>(k)] : 0;
        return QString::fromStdString(plot::FormatFftValue(main->plotContext(), 0, 3, value));
    }

    platform::ui::ScopedMessageHandler messages;
};

TEST_F(FrequencyWindowTest, OpensOneChannelAndFollowsTheTimeGraphsCursorIntoItsReadOuts) {
    // The basic edition shows "&Frequency Plot" in the View menu, disabled; the window kind is
    // registered, so the entry's command opens it where the edition allows.
    QAction* entry = menuEntry(QStringLiteral("&View"), QStringLiteral("&Frequency Plot"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_FALSE(main->actions().trigger("mnuFrequencyPlot"));
    EXPECT_TRUE(main->actions().isBound("mnuFrequencyPlot"));
    main->actions().setEnabled("mnuFrequencyPlot", true);
    ASSERT_TRUE(main->actions().trigger("mnuFrequencyPlot"));
    frmFrequency* window = frequencyWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(main->windows().isOpen(WindowKind::Frequency));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" vs Frequency")))
        << window->windowTitle().toStdString();
    EXPECT_EQ(folder().FreqRangeEnd, 100.0f) << "0 to the speed's 100 samples a second";
    const auto& trace = folder().Outings[0].Laps[1].Channels[3];
    EXPECT_EQ(trace.SpectrumValid, core::kTrue);
    EXPECT_EQ(trace.Spectrum.size(), 513u) << "20 s at 100 a second: 2,000 samples, 1,024 points";
    EXPECT_EQ(label(window, QStringLiteral("lblChannel_0")), QStringLiteral("Frequency :"));
    EXPECT_TRUE(label(window, QStringLiteral("lblChannel_1")).endsWith(QStringLiteral(")")));
    EXPECT_EQ(label(window, QStringLiteral("lblData_2")), QStringLiteral("(none)")) << "one trace, one row";

    // The time graph's cursor near the start of the lap: the folder's cursor field is the
    // frequency window's cursor, so its line and read-outs follow.
    ASSERT_TRUE(main->actions().trigger("mnuGraph"));
    auto* graph = dynamic_cast<timegraph::frmGraph*>(main->folderWindow(WindowKind::Graph));
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    auto* timePicture = graph->findChild<QWidget*>(QStringLiteral("picGraph"));
    ASSERT_NE(timePicture, nullptr);
    QTest::mouseMove(timePicture, QPoint(750 / 15 + 3, timePicture->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->graph().LastCursorX > 0; }));
    const float cursor = folder().CursorTime;
    ASSERT_GT(cursor, 0.0f);
    ASSERT_LT(cursor, 100.0f) << "the cursor lies inside the frequency range";
    EXPECT_EQ(label(window, QStringLiteral("lblData_0")),
              QString::fromStdString(platform::Format(static_cast<double>(cursor) / 2, "0.00")));
    EXPECT_EQ(label(window, QStringLiteral("lblData_1")), expectedRow(cursor));
    EXPECT_NEAR(window->graph().CursorX, window->graph().xOfFrequency(cursor), 0.5);

    // Over its own plot, brought to the front, the frequency window's cursor follows the mouse.
    ASSERT_TRUE(main->actions().trigger("mnuFrequencyPlot"));
    auto* freqPicture = window->findChild<QWidget*>(QStringLiteral("picGraph"));
    ASSERT_NE(freqPicture, nullptr);
    const int x = (750 / 15 + freqPicture->width() - 300 / 15) / 2;
    QTest::mouseMove(freqPicture, QPoint(x, freqPicture->height() / 2));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return main->plotContext().globals.ActiveWindowType == plot::kFrequency; }));
    EXPECT_NEAR(folder().CursorTime, 50.0f, 1.0f) << "the middle of 0 to 100 units";
    EXPECT_EQ(label(window, QStringLiteral("lblData_0")),
              QString::fromStdString(platform::Format(static_cast<double>(folder().CursorTime) / 2, "0.00")));
    EXPECT_EQ(label(window, QStringLiteral("lblData_1")), expectedRow(folder().CursorTime));
    EXPECT_NE(label(window, QStringLiteral("lblData_1")), QString());
}

}  // namespace
}  // namespace analysis::spectrum
