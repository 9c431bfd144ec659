// The distance graph opened through the analysis main window, as the program runs it, beside
// the time graph whose cursor it follows.

#include "analysis/distance/ui/distance_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/reference_lap.h"
#include "analysis/distance/ui/frmDistance.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/plot/tiles.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/timegraph/ui/frmGraph.h"
#include "analysis/timegraph/ui/graph_window.h"
#include "platform/ui/message_box.h"
#include "platform/ui/surface_view.h"
#include "shared/format_helpers.h"

namespace analysis::distance {
namespace {

using mainwindow::WindowKind;

constexpr float kMetresPerSample = analysis::test::kDistanceOutingMetresPerSample;

// The program on the sample install with the time graph and the distance graph joined.
class DistanceWindowTest : public analysis::test::SampleMainWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeMain());
        distanceUsableBeforeRegistering = main->actions().isEnabled("mnuDistance");
        timegraph::registerTimeGraph(*main);
        registerDistanceGraph(*main);
        // What the outing tree's refresh does before it redraws the folder's windows.
        main->loadTreeData = [this] {
            core::ChooseReferenceLap(folder());
            plot::GetTileCount(main->plotContext());
            plot::GetEventCount(main->plotContext());
            main->RedrawFolderWindows();
        };
        ASSERT_NO_FATAL_FAILURE(startMain());
    }
    // Opens the outing with a distance channel and shows laps 0 and 1 of "Speed" and "RPM".
    void openDistanceOuting() {
        ASSERT_TRUE(main->OpenOutingFile(analysis::test::writeDistanceOuting(m_scratch.file("RUN.DAT"))));

        core::OutingRecord& outing = folder().Outings[0];
        ASSERT_EQ(outing.specialChannel(core::ChannelType::Distance), 1);
        for (std::int16_t lap = 0; lap <= outing.LapCount; ++lap) {
            auto& record = outing.Laps[static_cast<std::size_t>(lap)];
            record.Shown = lap < 2 ? core::kTrue : core::kFalse;
            for (std::size_t c = 0; c < record.Channels.size(); ++c)
                record.Channels[c].Shown = lap < 2 && (c == 0 || c == 2) ? core::kTrue : core::kFalse;
        }
        outing.CurrentLap = 1;
        folder().CurrentChannel = 0;
        main->LoadTreeData();
        folder().TimeZoomRange = {0, 10000};
        folder().DistanceZoomRange = {0, 300};  // one lap
    }
    frmDistance* distanceWindow() const {
        return dynamic_cast<frmDistance*>(main->folderWindow(WindowKind::Distance));
    }
    QString data(int row) const {
        auto* label = distanceWindow()->findChild<QLabel*>(QStringLiteral("lblData_%1").arg(row));
        return label ? label->text() : QStringLiteral("(none)");
    }
    core::FolderRecord& folder() { return main->session().currentFolder(); }
    // Speed at a distance of a lap: 30 m/s from the lap's start, interpolated as the panel does.
    float speedAt(std::int16_t lap, float metres) {
        const auto& samples = folder().Outings[0].Laps[static_cast<std::size_t>(lap)].Channels[0].Samples;
        const float t = core::GetTimeAtDistance(folder(), 0, lap, metres);
        const double p = static_cast<double>(t) * 0.1;
        const auto i = static_cast<std::size_t>(std::floor(p));
        return samples[i] + (samples[i + 1] - samples[i]) * static_cast<float>(p - std::floor(p));
    }

    platform::ui::ScopedMessageHandler messages;
    bool distanceUsableBeforeRegistering = true;
};

TEST_F(DistanceWindowTest, DistancePlotShowsTwoLapsAndFollowsTheTimeGraphsCursor) {
    ASSERT_NO_FATAL_FAILURE(openDistanceOuting());
    EXPECT_FALSE(distanceUsableBeforeRegistering) << "an unregistered window kind opens nothing";
    // The View menu's "&Distance Plot" (Ctrl+D) and the New Graph button's "Distance" entry.
    auto* entry = main->findChild<QAction*>(QStringLiteral("mnuDistance"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("&Distance Plot"));
    EXPECT_EQ(entry->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_TRUE(entry->isVisible());
    EXPECT_TRUE(main->actions().isEnabled("NewGraph(2)"));
    entry->trigger();

    frmDistance* window = distanceWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(main->windows().isOpen(WindowKind::Distance));
    EXPECT_EQ(window->objectName(), QStringLiteral("frmDistance"));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" vs Distance")))
        << window->windowTitle().toStdString();
    EXPECT_TRUE(messages.requests().empty()) << "the outing has its distance channel";
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblChannel_0"))->text(),
              QStringLiteral("Distance :"));
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("lblChannel_1"))->text().startsWith("Speed ("));
    EXPECT_EQ(data(4), QString()) << "the rows fill when the cursor moves";
    EXPECT_EQ(data(5), QStringLiteral("(none)")) << "two channels of two laps";

    // The time graph's cursor at 5 s: the folder's distance cursor is 150 m, and the distance
    // graph draws its cursor there and reads every trace at it, each lap at its own time.
    ASSERT_TRUE(main->actions().trigger("mnuGraph"));
    auto* timeGraph = dynamic_cast<timegraph::frmGraph*>(main->folderWindow(WindowKind::Graph));
    ASSERT_NE(timeGraph, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(timeGraph));
    auto* timePicture = timeGraph->findChild<platform::ui::SurfaceView*>(QStringLiteral("picGraph"));
    const int timeRightPx = timePicture->width() - 750 / 15;
    QTest::mouseMove(timePicture, QPoint((50 + timeRightPx) / 2, timePicture->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return timeGraph->graph().LastCursorX > 0; }));
    const float cursorDistance = folder().CursorDistance;
    EXPECT_NEAR(folder().CursorTime, 5000, 60);
    EXPECT_NEAR(cursorDistance, folder().CursorTime * 0.03f, 0.5f);

    auto* picGraph = window->findChild<platform::ui::SurfaceView*>(QStringLiteral("picGraph"));
    const double plotWidth = picGraph->width() * 15.0 - 750 - 750;
    EXPECT_NEAR(window->graph().LastCursorX, 750 + cursorDistance * plotWidth / 300, 1);
    EXPECT_EQ(data(0), QString::fromStdString(shared::FormatValue(cursorDistance)));
    EXPECT_EQ(data(1), QString::fromStdString(
                           plot::FormatChannelValue(main->plotContext(), 0, 0, speedAt(0, cursorDistance))));
    EXPECT_EQ(data(2), QString::fromStdString(
                           plot::FormatChannelValue(main->plotContext(), 0, 0, speedAt(1, cursorDistance))));
    for (int row = 3; row <= 4; ++row) EXPECT_FALSE(data(row).isEmpty()) << row;

    // The mouse over the distance graph moves the folder's cursor along the distance; the time
    // graph is told through the main window.
    window->parentWidget()->raise();
    const int plotRightPx = picGraph->width() - 750 / 15;
    QTest::mouseMove(picGraph, QPoint(50 + (plotRightPx - 50) / 4, picGraph->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(folder().CursorDistance - cursorDistance) > 50; }));
    EXPECT_NEAR(folder().CursorDistance, 75, 300.0 / (plotRightPx - 50));
    EXPECT_NEAR(folder().CursorTime, folder().CursorDistance / 0.03f, 1) << "the time at that distance";
    EXPECT_EQ(data(0), QString::fromStdString(shared::FormatValue(folder().CursorDistance)));
    EXPECT_EQ(main->plotContext().globals.ActiveWindowType, plot::kDistanceGraph);

    // "Move to Maximum" acts on the distance graph, the window the mouse last moved over: the
    // pointer goes near the speed's largest sample of lap 1 in the window (sample 414, 124.2 m;
    // the windows' outer placements leave it a few pixels off) and the cursor follows it.
    const double metresPerPixel = 300.0 / (plotRightPx - 50);
    ASSERT_TRUE(main->actions().trigger("mnuGotoMinMax(1)"));
    EXPECT_EQ(folder().Outings[0].Laps[1].Channels[0].DistanceStatistics.MaximumIndex, 414);
    EXPECT_NEAR(folder().CursorDistance, 124.2, 20 * metresPerPixel);
    // A point clicked on the track map sends the cursor to its distance.
    auto* folderWindow = dynamic_cast<mainwindow::ui::FolderWindow*>(window);
    ASSERT_NE(folderWindow, nullptr);
    folderWindow->ManualMove(200);
    EXPECT_NEAR(folder().CursorDistance, 200, 20 * metresPerPixel);
}

TEST_F(DistanceWindowTest, AnOutingWithoutDistanceIsSaidOnceNotAtEveryResize) {
    // An outing that logs no "Distance" channel.
    ASSERT_TRUE(
        main->OpenOutingFile(analysis::test::writeThreeChannelOuting(m_scratch.path() / "NODIST.DAT", 1)));
    ASSERT_EQ(folder().Outings[0].specialChannel(core::ChannelType::Distance), -1);
    main->findChild<QAction*>(QStringLiteral("mnuDistance"))->trigger();
    frmDistance* window = distanceWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.requests().empty(); }));
    EXPECT_EQ(messages.requests()[0].title, QStringLiteral("Distance Plot"));
    EXPECT_EQ(messages.requests()[0].text, QStringLiteral("No distance data"));
    EXPECT_EQ(messages.requests()[0].icon, platform::ui::Icon::Exclamation);

    QWidget* frame = window->parentWidget();
    for (int step = 1; step <= 3; ++step) {
        frame->resize(frame->width() + 40, frame->height() + 20);
        QTest::qWait(20);
    }
    ASSERT_TRUE(main->actions().trigger("mnuRefreshWindows"));
    QTest::qWait(50);
    EXPECT_EQ(messages.requests().size(), 1u) << "resizes and redraws say nothing more";
}

}  // namespace
}  // namespace analysis::distance
