// The time graph opened through the analysis main window, as the program runs it.

#include "analysis/timegraph/ui/graph_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <cmath>

#include "analysis/core/reference_lap.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/timegraph/ui/frmGraph.h"
#include "platform/ui/message_box.h"
#include "shared/format_helpers.h"

namespace analysis::timegraph {
namespace {

constexpr std::int32_t kFirstMsInView = 20000;

using mainwindow::WindowKind;
using mainwindow::ui::frmMDIForm;

// The program on the sample install, with the sample outing (laps of 40 s and more; channel 3
// the speed at 100 a second) opened into folder 0 and laps 0 and 1 of channels 2 and 3 shown.
class GraphWindowTest : public analysis::test::SampleMainWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeMain());
        graphUsableBeforeRegistering = main->actions().isEnabled("mnuGraph");
        registerTimeGraph(*main);
        // What the outing tree's refresh does before it redraws the folder's windows.
        main->loadTreeData = [this] {
            core::FolderRecord& folder = main->session().currentFolder();
            core::ChooseReferenceLap(folder);
            plot::GetTileCount(main->plotContext());
            plot::GetEventCount(main->plotContext());
            main->RedrawFolderWindows();
        };
        ASSERT_NO_FATAL_FAILURE(startMain());
        ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));

        core::FolderRecord& folder = main->session().currentFolder();
        core::OutingRecord& outing = folder.Outings[0];
        for (std::int16_t lap = 0; lap <= outing.LapCount; ++lap) {
            auto& record = outing.Laps[static_cast<std::size_t>(lap)];
            record.Shown = lap < 2 ? core::kTrue : core::kFalse;
            for (std::size_t c = 0; c < record.Channels.size(); ++c) {
                record.Channels[c].Shown = lap < 2 && (c == 2 || c == 3) ? core::kTrue : core::kFalse;
            }
        }
        outing.CurrentLap = 1;
        folder.CurrentChannel = 3;
        main->LoadTreeData();
        folder.TimeZoomRange = {0, kFirstMsInView};  // the laps' first 20 s in view
    }
    frmGraph* graphWindow() const { return dynamic_cast<frmGraph*>(main->folderWindow(WindowKind::Graph)); }
    QString data(int row) const {
        auto* label = graphWindow()->findChild<QLabel*>(QStringLiteral("lblData_%1").arg(row));
        return label ? label->text() : QStringLiteral("(none)");
    }
    core::FolderRecord& folder() { return main->session().currentFolder(); }

    platform::ui::ScopedMessageHandler messages;
    bool graphUsableBeforeRegistering = true;
};

TEST_F(GraphWindowTest, TimePlotShowsTwoLapsZoomedAndReadsTheNumericsAtTheKeyedCursor) {
    EXPECT_FALSE(graphUsableBeforeRegistering) << "an unregistered window kind opens nothing";
    for (const char* name : {"mnuGraph", "Toolbar1(9)", "NewGraph(1)", "mnuZoomGraph(0)", "mnuUndoLast"})
        EXPECT_TRUE(main->actions().isEnabled(name)) << name;

    ASSERT_TRUE(main->actions().trigger("mnuGraph"));
    frmGraph* window = graphWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(main->windows().isOpen(WindowKind::Graph));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" vs Time")))
        << window->windowTitle().toStdString();

    // "Zoom &In" of the main window's zoom menu acts on the time graph.
    ASSERT_TRUE(main->actions().trigger("mnuZoomGraph(0)"));
    EXPECT_EQ(folder().TimeZoomRange.Start, 5000);
    EXPECT_EQ(folder().TimeZoomRange.End, 15000);

    auto* picGraph = window->findChild<platform::ui::SurfaceView*>(QStringLiteral("picGraph"));
    ASSERT_NE(picGraph, nullptr);
    const int plotRightPx = picGraph->width() - 750 / 15;
    QTest::mouseMove(picGraph, QPoint((50 + plotRightPx) / 2, picGraph->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->graph().LastCursorX > 0; }));
    const float atMouse = folder().CursorTime;
    EXPECT_NEAR(atMouse, 10000, 60);
    for (int row = 1; row <= 4; ++row) EXPECT_FALSE(data(row).isEmpty()) << row;
    EXPECT_EQ(data(5), QStringLiteral("(none)"));

    // Right moves one sample of the speed channel (10 ms): to the next sample from between two.
    QTest::keyClick(picGraph, Qt::Key_Right);
    const float afterKey = folder().CursorTime;
    EXPECT_GT(afterKey, atMouse);
    EXPECT_LE(afterKey, atMouse + 10);
    EXPECT_EQ(std::fmod(std::lround(afterKey), 10), 0) << afterKey;
    EXPECT_EQ(data(0), QString::fromStdString(
                           shared::FormatMinutesSeconds(static_cast<std::int32_t>(std::lround(afterKey))))
                           .trimmed());
    const auto& samples = folder().Outings[0].Laps[1].Channels[3].Samples;
    const double p = afterKey * 0.1;
    const auto i = static_cast<std::size_t>(p);
    const double expected = samples[i] + (samples[i + 1] - samples[i]) * (p - static_cast<double>(i));
    EXPECT_NEAR(data(4).toDouble(), expected, 0.051) << data(4).toStdString();

    // "Move to Maximum" puts the pointer near the speed's largest sample in the window (the
    // windows' outer placements leave it a few pixels off) and the cursor follows it there.
    ASSERT_TRUE(main->actions().trigger("mnuGotoMinMax(1)"));
    const core::RangeStatistics& statistics = folder().Outings[0].Laps[1].Channels[3].TimeStatistics;
    ASSERT_EQ(statistics.Valid, core::kTrue);
    const double msPerPixel = 10000.0 / (plotRightPx - 50);
    EXPECT_NEAR(folder().CursorTime, statistics.MaximumIndex / 0.1, 20 * msPerPixel);

    // "Scroll &Right" and "&Undo Last" come back to the same window.
    ASSERT_TRUE(main->actions().trigger("mnuScrollGraph(1)"));
    EXPECT_EQ(folder().TimeZoomRange.Start, 7500);
    ASSERT_TRUE(main->actions().trigger("mnuUndoLast"));
    EXPECT_EQ(folder().TimeZoomRange.Start, 5000);
    EXPECT_EQ(window->graph().LastCursorX, -1000) << "each redraw removes the cursor";

    // The axis pop-up's "&Next Channel" steps to the next shown trace after channel 3 of lap 1,
    // wrapping to channel 2 of lap 0; "&Previous Channel" comes back.
    ASSERT_TRUE(main->actions().trigger("mnuAxisChannel(0)"));
    EXPECT_EQ(folder().CurrentChannel, 2);
    EXPECT_EQ(folder().Outings[0].CurrentLap, 0);
    ASSERT_TRUE(main->actions().trigger("mnuAxisChannel(1)"));
    EXPECT_EQ(folder().CurrentChannel, 3);
    EXPECT_EQ(folder().Outings[0].CurrentLap, 1);

    // "Entire &Outing" shows each outing whole, checked; the toolbar's "Zoom Global" leaves it.
    ASSERT_TRUE(main->actions().trigger("mnuEntireOuting"));
    EXPECT_EQ(folder().LapsDisplayed, 255);
    EXPECT_TRUE(main->actions().isChecked("mnuEntireOuting"));
    ASSERT_TRUE(main->actions().trigger("Toolbar1(16)"));
    EXPECT_NE(folder().LapsDisplayed, 255);
    EXPECT_FALSE(main->actions().isChecked("mnuEntireOuting"));
}

}  // namespace
}  // namespace analysis::timegraph
