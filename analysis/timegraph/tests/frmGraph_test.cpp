#include "analysis/timegraph/ui/frmGraph.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <cmath>
#include <optional>

#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "analysis/core/reference_lap.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/plot/zoom.h"
#include "shared/format_helpers.h"
#include "shared/palette.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/allocation_count.h"
#include "tools/testsupport/form_fit.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/painter_polylines.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::timegraph {
namespace {

constexpr std::int32_t kFirstMs = 20000;

// The sample outing (channel 3 the speed at 100 a second, laps of 40 s and more) with laps 0 and 1
// and channels 2 and 3 shown, the way the outing tree leaves a folder.
class FrmGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::guiApp();
        ASSERT_TRUE(sampledata::writeSampleInstall(m_scratch.path()).ok());
        session.SetupDirectory = (m_scratch.path() / "Setup").string();
        core::OutingOpenServices services;
        const auto opened =
            core::OpenOutingFile(session, (m_scratch.path() / "Data" / "SAMPLE01.DAT").string(), services);
        ASSERT_TRUE(opened.Opened);
        core::FolderRecord& folder = session.Folders[0];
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
        core::ChooseReferenceLap(folder);
        folder.TimeZoomRange = {0, kFirstMs};  // the laps' first 20 s in view
        plot::GetTileCount(context);
        plot::GetEventCount(context);
    }

    QString data(int row) const {
        auto* label = window->findChild<QLabel*>(QStringLiteral("lblData_%1").arg(row));
        return label ? label->text() : QStringLiteral("(none)");
    }

    test_support::ScratchDir m_scratch;
    core::AnalysisSession session;
    plot::PlotGlobals globals;
    core::UserOptions& options = session.Options;
    shared::Palette palette = shared::DefaultPalette();
    plot::PlotContext context{session, globals, palette};
    std::unique_ptr<frmGraph> window;
};

TEST_F(FrmGraphTest, TwoLapsOfTwoChannelsZoomedAndReadAtTheCursorByKey) {
    window = std::make_unique<frmGraph>(context, TimeGraphCalls{});
    window->resize(900, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" vs Time")))
        << window->windowTitle().toStdString();

    auto* picGraph = window->findChild<platform::ui::SurfaceView*>(QStringLiteral("picGraph"));
    ASSERT_NE(picGraph, nullptr);
    const int plotRightPx = picGraph->width() - 750 / 15;

    // Zoom in on the middle half of the lap.
    globals.ActiveWindowType = plot::kTimeGraph;
    plot::ZoomGraphIn(context, [this] { window->DrawLineGraphs(); });
    EXPECT_EQ(session.Folders[0].TimeZoomRange.Start, 5000);
    EXPECT_EQ(session.Folders[0].TimeZoomRange.End, 15000);

    // The mouse puts the cursor in the middle of the window, at 10 s.
    const QPoint middle((50 + plotRightPx) / 2, 150);
    QTest::mouseMove(picGraph, middle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->graph().LastCursorX > 0; }));
    const float atMouse = session.Folders[0].CursorTime;
    EXPECT_NEAR(atMouse, 10000, 30);

    // Four rows: channels 2 and 3 each in laps 0 and 1, tiled by channel.
    for (int row = 1; row <= 4; ++row) EXPECT_FALSE(data(row).isEmpty()) << row;
    EXPECT_EQ(data(5), QStringLiteral("(none)"));
    const QString speedBefore = data(4);

    // Ctrl+Right moves ten samples of the speed channel (100 ms) on.
    QTest::keyClick(picGraph, Qt::Key_Right, Qt::ControlModifier);
    const float afterKey = session.Folders[0].CursorTime;
    EXPECT_GT(afterKey, atMouse + 90);
    EXPECT_LT(afterKey, atMouse + 110);
    EXPECT_EQ(data(0), QString::fromStdString(
                           shared::FormatMinutesSeconds(static_cast<std::int32_t>(std::lround(afterKey))))
                           .trimmed());

    // The numerics read the speed trace of lap 1 at the cursor from its samples.
    const auto& samples = session.Folders[0].Outings[0].Laps[1].Channels[3].Samples;
    const double p = afterKey * 0.1;
    const auto i = static_cast<std::size_t>(p);
    const double expected = samples[i] + (samples[i + 1] - samples[i]) * (p - static_cast<double>(i));
    EXPECT_NEAR(data(4).toDouble(), expected, 0.051) << data(4).toStdString();
    EXPECT_NE(data(4), speedBefore);
    EXPECT_NE(window->findChild<QLabel*>(QStringLiteral("lblData_4"))->styleSheet().indexOf("#f0f0f0"), -1)
        << "the current trace's row stands out";
}

// In a narrow window (the windows tiled) the numerics panel keeps the width its headings and
// values need, the graph taking the rest: no label of the panel is cut.
TEST_F(FrmGraphTest, ANarrowWindowKeepsTheNumericsLabelsWhole) {
    window = std::make_unique<frmGraph>(context, TimeGraphCalls{});
    window->resize(320, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return data(4) != "(none)"; }));
    const QStringList faults = test_support::textFitFaults(*window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    auto* picGraph = window->findChild<platform::ui::SurfaceView*>(QStringLiteral("picGraph"));
    EXPECT_GE(picGraph->width(), window->width() / 2) << "the graph keeps half the window";

    // A wide window keeps the graph's share as the divider sets it.
    window->resize(1200, 400);
    QCoreApplication::processEvents();
    EXPECT_NEAR(picGraph->width(), 1200 * 0.85, 2);
}

TEST_F(FrmGraphTest, BandBarDraggedOverTheGraphSetsTheCurrentChannelsBand) {
    session.Folders[0].StackedBands = core::kTrue;
    options.AutoTileMode = core::kFalse;
    window = std::make_unique<frmGraph>(context, TimeGraphCalls{});
    window->resize(900, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* bar = window->findChild<QWidget*>(QStringLiteral("picAxis_1"));
    ASSERT_NE(bar, nullptr);
    // The redraw lays the bars along the current channel's band across the plot from x 775:
    // bar 1 on its bottom, at 6,000 - 650 twips of a graph 6,000 high.
    EXPECT_EQ(bar->geometry().left(), 52);
    EXPECT_EQ(bar->geometry().top(), 357);  // 5,350 / 15 to the nearest pixel

    // Pressed, dragged 200 pixels up and released: its top at 5,350 - 3,000 twips gives
    // 100 - 1,950 x 100 / 4,950 = 60.6, a band bottom of 61.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, 2));
    QTest::mouseMove(bar, QPoint(10, -200));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(10, -200));
    EXPECT_EQ(session.Folders[0].Outings[0].Channels[3].TileBottomPercent, 61);
    // The release redraws the graph, which lays the bar on the new band's bottom.
    EXPECT_NEAR(bar->geometry().top(), (5350 - 0.61 * 4950) / 15, 1.0);
    EXPECT_EQ(bar->geometry().left(), 52);
}

// The splitter dragged a hundred pixels to the left and dropped: the graph's share follows, the
// window is laid out by it and the layout record is told.
TEST_F(FrmGraphTest, TheSplitterDroppedInsideTheWindowSetsTheGraphsShare) {
    window = std::make_unique<frmGraph>(context, TimeGraphCalls{});
    window->resize(900, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    std::optional<float> told;
    window->dividerChanged = [&](float divider) { told = divider; };
    auto* split = window->findChild<QWidget*>(QStringLiteral("picSplit"));
    auto* picture = window->findChild<QWidget*>(QStringLiteral("picGraph"));
    ASSERT_TRUE(split && picture);
    EXPECT_EQ(split->x(), picture->width());
    const int left = split->x() - 100;
    const QPoint grab(split->width() / 2, split->height() / 2);
    QTest::mousePress(split, Qt::LeftButton, {}, grab);
    QMouseEvent move(QEvent::MouseMove, grab + QPoint(-100, 0), split->mapToGlobal(grab + QPoint(-100, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(split, &move);
    QTest::mouseRelease(split, Qt::LeftButton, {}, grab + QPoint(-100, 0));
    ASSERT_TRUE(told);
    EXPECT_EQ(*told, window->hDivider());
    EXPECT_NEAR(*told, static_cast<float>(left + 1) / 900.0f, 0.01f);
    EXPECT_NEAR(picture->width(), left, 2);
    EXPECT_EQ(split->x(), picture->width());
}

// Traces that are not tiled by their own bands have no band to set: a redraw puts both bars
// out of sight, so they never lie over the traces.
TEST_F(FrmGraphTest, BandBarsAreOutOfSightUnlessTheGraphIsTiledByBands) {
    window = std::make_unique<frmGraph>(context, TimeGraphCalls{});
    window->resize(900, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->DrawLineGraphs();
    for (const char* name : {"picAxis_0", "picAxis_1"}) {
        auto* bar = window->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(bar, nullptr);
        EXPECT_LT(bar->geometry().right(), 0) << name;
    }
}

// Pixels of the picture other than its back colour in a band of columns.
int inkedPixels(const QImage& image, int fromX, int toX) {
    const QRgb back = image.pixel(0, 0);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = std::max(0, fromX); x < std::min(image.width(), toX); ++x)
            inked += image.pixel(x, y) != back;
    }
    return inked;
}

TEST_F(FrmGraphTest, ThePictureIsDrawnAtItsSizeWhenShownAndWhenResized) {
    window = std::make_unique<frmGraph>(context, TimeGraphCalls{});
    window->resize(600, 300);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* picGraph = window->findChild<platform::ui::SurfaceView*>(QStringLiteral("picGraph"));
    ASSERT_NE(picGraph, nullptr);
    const int shownWidth = picGraph->width();
    {
        const QImage& image = picGraph->surface().image();
        ASSERT_EQ(image.size(), picGraph->size());
        // The right-hand axis lies within the last 50 pixels of the picture.
        EXPECT_GT(inkedPixels(image, shownWidth - 50, shownWidth), 50) << "drawn when shown";
    }

    window->resize(1000, 500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return picGraph->width() > shownWidth + 100; }));
    const QImage& image = picGraph->surface().image();
    ASSERT_EQ(image.size(), picGraph->size());
    EXPECT_GT(inkedPixels(image, image.width() - 50, image.width()), 50) << "the axis at the new right edge";
}

// A redraw whose traces, scales and window have not changed draws again from what it kept: it
// asks the heap for nothing, whichever way the folder lays its traces out.
TEST_F(FrmGraphTest, ARedrawOfUnchangedTracesAllocatesNothing) {
    window = std::make_unique<frmGraph>(context, TimeGraphCalls{});
    window->resize(900, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    TimeGraph& graph = window->graph();
    {
        // Let go of the kept points: making them again is seen.
        graph.releaseTraceCache();
        test_support::AllocationCount count;
        graph.DrawLineGraphs();
        EXPECT_GT(count.count(), 0);
    }
    core::FolderRecord& folder = session.Folders[0];
    struct Layout {
        const char* name;
        std::int16_t stackedBands;
        std::int16_t autoTiles;
        std::int16_t eventMarkers;
    };
    const Layout layouts[] = {{"one value axis", core::kFalse, 0, 0},
                              {"stacked bands", core::kTrue, 0, 0},
                              {"a tile a channel", core::kTrue, 1, 0},
                              {"event markers", core::kFalse, 0, 1}};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        folder.StackedBands = layout.stackedBands;
        options.AutoTileMode = layout.autoTiles;
        options.EventMarkers = layout.eventMarkers;
        plot::GetTileCount(context);
        graph.DrawLineGraphs();
        test_support::AllocationCount count;
        graph.DrawLineGraphs();
        EXPECT_EQ(count.count(), 0);
    }
}

// The window's picture, traces set straight into its pixels, is the one the painter draws: laps of
// moving traces thinned to several points a pixel column, over each way of laying them out.
TEST_F(FrmGraphTest, TheShownPictureIsTheOneThePainterDraws) {
    window = std::make_unique<frmGraph>(context, TimeGraphCalls{});
    window->resize(900, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* picGraph = window->findChild<platform::ui::SurfaceView*>(QStringLiteral("picGraph"));
    ASSERT_NE(picGraph, nullptr);
    test_support::PainterPolylines painter(picGraph->width(), picGraph->height());
    TimeGraph painted(context, painter, {});
    core::FolderRecord& folder = session.Folders[0];
    // Up to 6 % noise over the shown channels, so the traces turn up and down within pixel columns.
    std::uint32_t noise = 12345;
    for (std::int16_t lap = 0; lap < 2; ++lap) {
        for (std::int16_t channel : {2, 3}) {
            core::GetChannelData(folder, 0, lap, channel);
            auto& record = folder.Outings[0]
                               .Laps[static_cast<std::size_t>(lap)]
                               .Channels[static_cast<std::size_t>(channel)];
            std::vector<float> values(record.Samples.data(), record.Samples.data() + record.Samples.size());
            for (float& v : values) {
                noise = noise * 1103515245u + 12345u;
                v *= 1.0f + (static_cast<float>((noise >> 16) % 13) - 6.0f) / 100.0f;
            }
            record.Samples = core::SampleArray(std::move(values));
        }
    }
    const struct {
        const char* name;
        std::int16_t stackedBands;
        std::int16_t autoTiles;
        std::int32_t zoomEndMs;
    } layouts[] = {{"one value axis", core::kFalse, 0, 20000},
                   {"stacked bands", core::kTrue, 0, 20000},
                   {"a tile a channel", core::kTrue, 1, 20000},
                   {"zoomed in", core::kFalse, 0, 3000}};
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        folder.StackedBands = layout.stackedBands;
        options.AutoTileMode = layout.autoTiles;
        folder.TimeZoomRange = {0, layout.zoomEndMs};
        plot::GetTileCount(context);
        window->DrawLineGraphs();
        painted.DrawLineGraphs();
        const QImage shown = picGraph->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage& expected = painter.image();
        ASSERT_EQ(shown.size(), expected.size());
        int differing = 0;
        int traced = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                differing += shown.pixel(x, y) != expected.pixel(x, y);
                traced += (expected.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            }
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(traced, 2000) << "traces drawn";
    }
}

}  // namespace
}  // namespace analysis::timegraph
