// The 3D plot window opened through the analysis main window on the sample outing, as the
// program runs it: its menu entry, its pop-up menu and the channel picks made there, the mouse
// turning the box, the keys moving the slice, and the time graph's cursor moving beside it.

#include "analysis/xy3d/plot3d/ui/plot3d_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include "analysis/core/reference_lap.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/timegraph/ui/frmGraph.h"
#include "analysis/timegraph/ui/graph_window.h"
#include "analysis/xy3d/plot3d/ui/frmPlot3D.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/next_dialog.h"

namespace analysis::plot3d {
namespace {

using mainwindow::WindowKind;
using mainwindow::ui::frmPopupMenus;
using test_support::child;
using test_support::onNextDialog;

// The sample outing's channels: Throttle, Brake Press, RPM, System Speed, Distance, Lateral G
// and Gyro, the others at a hundred samples a second.
constexpr std::int16_t kThrottle = 0;
constexpr std::int16_t kRpm = 2;
constexpr std::int16_t kSpeed = 3;
constexpr std::int16_t kLateralG = 5;

// The program on the sample install with the sample outing in folder 0, lap 1 current, its
// throttle, engine and road speed shown in the time graph (which sets their scales).
class Plot3DWindowTest : public analysis::test::SampleMainWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeMain());
        timegraph::registerTimeGraph(*main);
        registerPlot3DWindow(*main);
        refreshAsTheTreeDoes();
        ASSERT_NO_FATAL_FAILURE(startMain());
        ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
        showOnly(1, {kThrottle, kRpm, kSpeed});
        folder().TimeZoomRange = {0, 20000};
        ASSERT_TRUE(main->actions().trigger("mnuGraph"));
        main->LoadTreeData();
    }
    core::FolderRecord& folder() { return main->session().currentFolder(); }
    frmPlot3D* plotWindow() const { return dynamic_cast<frmPlot3D*>(main->folderWindow(WindowKind::Plot3D)); }
    frmPopupMenus& popups() { return mainwindow::ui::PopupMenus(*main); }
    /// Opens the window as "&3D Plot" would where the edition allows it.
    frmPlot3D* openWindow() {
        main->actions().setEnabled("mnu3DPlot", true);
        EXPECT_TRUE(main->actions().trigger("mnu3DPlot"));
        frmPlot3D* window = plotWindow();
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }
    /// A right click inside the plot; `inMenu` runs on the pop-up menu it shows, which then closes.
    void rightClick(frmPlot3D& window, const std::function<void(QMenu&)>& inMenu) {
        auto* picture = window.findChild<QWidget*>(QStringLiteral("picGraph"));
        ASSERT_NE(picture, nullptr);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            shown = true;
            inMenu(*menu);
            if (menu->isVisible()) menu->close();
        });
        QTest::mouseClick(picture, Qt::RightButton, {}, QPoint(picture->width() / 2, picture->height() / 2));
        EXPECT_TRUE(shown);
    }
    /// Chooses a channel in the channel list the next pick shows.
    [[nodiscard]] test_support::NextDialogWatch pickChannel(const QString& name, QString* title = nullptr) {
        return onNextDialog([name, title](QWidget& d) {
            if (title) *title = d.windowTitle();
            auto* list = child<QListWidget>(d, "lstChannels");
            const auto found = list->findItems(name, Qt::MatchStartsWith);
            // The user's click on the entry, the one already selected too.
            if (!found.isEmpty())
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(found.front()).center());
            child<QPushButton>(d, "cmdOK")->click();
        });
    }
    /// A drag over the plot with the left button held, from one point to another, in steps.
    void leftDrag(QWidget& picture, QPoint from, QPoint to) {
        auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, at, picture.mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(&picture, &event);
        };
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // Ten pixels (150 twips, three degrees) a move.
        const int moves = std::max(std::abs((to - from).x()), std::abs((to - from).y())) / 10;
        for (int k = 1; k <= moves; ++k)
            send(QEvent::MouseMove, from + (to - from) * k / moves, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    platform::ui::ScopedMessageHandler messages;
};

TEST_F(Plot3DWindowTest, OpensOnTheSampleOutingTakesItsZChannelFromThePopUpAndTurnsWithTheMouse) {
    // The basic edition shows "&3D Plot" in the View menu, disabled; the kind is registered, so
    // its command opens the window where the edition allows it.
    QAction* entry = menuEntry(QStringLiteral("&View"), QStringLiteral("&3D Plot"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_FALSE(main->actions().trigger("mnu3DPlot"));
    EXPECT_TRUE(main->actions().isBound("mnu3DPlot"));
    frmPlot3D* window = openWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(main->windows().isOpen(WindowKind::Plot3D));
    EXPECT_EQ(window->property("Tag").toString(), QStringLiteral("16"));
    // The sample's "Lateral G" is the default Z channel.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("RPM vs System Speed vs Lateral G"));
    EXPECT_EQ(window->plot().ZChannel, kLateralG);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblChannel_2"))->text(), QStringLiteral("Z - Data"));
    EXPECT_FLOAT_EQ(window->plot().SliceValue, 100.0f) << "the middle of System Speed's 0 .. 200";

    // The pop-up menu over the plot: its marks from the folder and the axes with their names.
    QString title;
    QString zCaption;
    bool sliceChecked = false;
    rightClick(*window, [&](QMenu& menu) {
        title = menu.title();
        sliceChecked = popups().findChild<QAction*>(QStringLiteral("mnuActiveSlice"))->isChecked();
        zCaption = popups().findChild<QAction*>(QStringLiteral("mnuAxes(2)"))->text();
    });
    EXPECT_EQ(title, QStringLiteral("3D PLot"));
    EXPECT_TRUE(sliceChecked);
    EXPECT_EQ(zCaption, QStringLiteral("Z - Axis (Lateral G)"));

    // "Z - Axis" picks the throttle from the channel list.
    QString listTitle;
    auto picked = pickChannel(QStringLiteral("Throttle"), &listTitle);
    rightClick(*window, [&](QMenu& menu) {
        menu.close();
        popups().findChild<QAction*>(QStringLiteral("mnuAxes(2)"))->trigger();
    });
    ASSERT_TRUE(picked.wait());
    EXPECT_EQ(listTitle, QStringLiteral("Select 3D Axis"));
    EXPECT_EQ(folder().Options.AxisZ3DChannel, "Throttle        ");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("RPM vs System Speed vs Throttle"));
    EXPECT_EQ(window->plot().ZChannel, kThrottle);
    EXPECT_EQ(window->plot().lastCloud(), CloudEnd::Drawn);
    const QImage drawn =
        window->findChild<platform::ui::SurfaceView*>(QStringLiteral("picGraph"))->surface().image();
    EXPECT_EQ(drawn.pixelColor(drawn.width() / 2, 5), QColor(Qt::white)) << "the background above the box";

    // A drag of 60 pixels to the left turns the box 18 degrees (900 twips).
    auto* picture = window->findChild<QWidget*>(QStringLiteral("picGraph"));
    const QPoint middle(picture->width() / 2, picture->height() / 2);
    leftDrag(*picture, middle, middle - QPoint(60, 0));
    EXPECT_EQ(window->plot().XAngle, 18);
    EXPECT_EQ(window->plot().YAngle, 20);
    EXPECT_EQ(folder().Options.AxisZ3DChannel, "Throttle        ");
    EXPECT_EQ(main->plotContext().globals.ActiveWindowType, plot::kPlot3D);

    // The Right key moves the active slice by 5.
    picture->setFocus();
    QTest::keyClick(picture, Qt::Key_Right);
    EXPECT_FLOAT_EQ(window->plot().SliceValue, 105.0f);

    // The time graph's cursor moves beside it; the 3D plot keeps its drawing and its state.
    auto* graph = dynamic_cast<timegraph::frmGraph*>(main->folderWindow(WindowKind::Graph));
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(main->actions().trigger("mnuGraph"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));
    auto* timePicture = graph->findChild<QWidget*>(QStringLiteral("picGraph"));
    QTest::mouseMove(timePicture, QPoint(750 / 15 + 40, timePicture->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return folder().CursorTime > 0; }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("RPM vs System Speed vs Throttle"));
    EXPECT_EQ(window->plot().XAngle, 18);
    EXPECT_TRUE(messages.requests().empty());
}

TEST_F(Plot3DWindowTest, AChannelWithoutAScaleDrawsNoPointsAndLeavesTheWindowUsable) {
    // The brake pressure is not in the time graph, so nothing has set its time-graph scale.
    frmPlot3D* window = openWindow();
    ASSERT_NE(window, nullptr);
    auto picked = pickChannel(QStringLiteral("Brake Press"));
    rightClick(*window, [&](QMenu& menu) {
        menu.close();
        popups().findChild<QAction*>(QStringLiteral("mnuAxes(2)"))->trigger();
    });
    ASSERT_TRUE(picked.wait());
    EXPECT_EQ(window->plot().lastCloud(), CloudEnd::NoExtent);
    // The rest of the plot is drawn: the caption names the three channels.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("RPM vs System Speed vs Brake Press"));
    auto* picture = window->findChild<QWidget*>(QStringLiteral("picGraph"));
    const QPoint middle(picture->width() / 2, picture->height() / 2);
    leftDrag(*picture, middle, middle + QPoint(0, 40));
    EXPECT_EQ(window->plot().YAngle, 32);
    // Once the channel has a scale its points come.
    folder().Outings[0].Channels[1].TimeScaleMaximum = 120;
    main->RedrawFolderWindows();
    EXPECT_EQ(window->plot().lastCloud(), CloudEnd::Drawn);
}

TEST_F(Plot3DWindowTest, EachSwitchChosenTwiceComesBackWithItsCheckMarkAndRedrawsTheWindow) {
    frmPlot3D* window = openWindow();
    ASSERT_NE(window, nullptr);
    auto& f = folder().Options;
    struct Case {
        const char* entry;
        std::int16_t* setting;
    };
    const Case cases[] = {
        {"mnuGridLines", &f.GridLines},
        {"mnuPaintGrid", &f.PaintGrid},
        {"mnuActiveSlice", &f.ActiveSlice},
        {"mnu3DConnect", &f.Connected3D},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const std::int16_t before = *c.setting;
        EXPECT_EQ(popups().actions().isChecked(c.entry), before != 0);
        // A full redraw looks the channels up again.
        window->plot().XChannel = 99;
        EXPECT_TRUE(popups().actions().trigger(c.entry));
        EXPECT_EQ(*c.setting, before ? core::kFalse : core::kTrue);
        EXPECT_EQ(popups().findChild<QAction*>(c.entry)->isChecked(), *c.setting != 0);
        EXPECT_EQ(window->plot().XChannel, kRpm);
        EXPECT_TRUE(popups().actions().trigger(c.entry));
        EXPECT_EQ(*c.setting, before);
        EXPECT_EQ(popups().actions().isChecked(c.entry), before != 0);
    }
}

TEST_F(Plot3DWindowTest, AnAxisPickStoresSixteenCharactersAndACancelledOneChangesNothing) {
    frmPlot3D* window = openWindow();
    ASSERT_NE(window, nullptr);
    auto& f = folder().Options;
    std::string* settings[] = {&f.AxisX3DChannel, &f.AxisY3DChannel, &f.AxisZ3DChannel};
    const std::string captions[] = {"X - Axis (RPM)", "Y - Axis (System Speed)", "Z - Axis (Lateral G)"};
    for (int axis = 0; axis < 3; ++axis) {
        const std::string entry = "mnuAxes(" + std::to_string(axis) + ")";
        SCOPED_TRACE(entry);
        const std::string before = *settings[axis];
        window->plot().XChannel = 99;
        QString title;
        auto closed = onNextDialog([&](QWidget& d) {
            title = d.windowTitle();
            d.close();  // the close box
        });
        EXPECT_TRUE(popups().actions().trigger(entry));
        EXPECT_TRUE(closed.wait());
        EXPECT_EQ(title, QStringLiteral("Select 3D Axis"));
        EXPECT_EQ(*settings[axis], before);
        EXPECT_EQ(window->plot().XChannel, 99) << "nothing redrawn";

        auto picked = pickChannel(QStringLiteral("System Speed"));
        EXPECT_TRUE(popups().actions().trigger(entry));
        EXPECT_TRUE(picked.wait());
        EXPECT_EQ(*settings[axis], "System Speed    ");
        EXPECT_NE(window->plot().XChannel, 99) << "redrawn";
        // The entry keeps the caption the window gave it as it loaded.
        EXPECT_EQ(popups().actions().caption(entry), captions[axis]);
        *settings[axis] = before;
    }
}

TEST_F(Plot3DWindowTest, TheSplitterDroppedInsideTheWindowSetsTheDividerAndElsewhereGoesBack) {
    frmPlot3D* window = openWindow();
    ASSERT_NE(window, nullptr);
    auto* split = window->findChild<QWidget*>(QStringLiteral("picSplit"));
    auto* picture = window->findChild<QWidget*>(QStringLiteral("picGraph"));
    ASSERT_TRUE(split && picture);
    const float before = main->windows().layout(WindowKind::Plot3D).hDivider;
    EXPECT_EQ(split->x(), picture->width());
    auto drag = [&](int byPixels) {
        const QPoint grab(split->width() / 2, split->height() / 2);
        QTest::mousePress(split, Qt::LeftButton, {}, grab);
        QMouseEvent move(QEvent::MouseMove, grab + QPoint(byPixels, 0),
                         split->mapToGlobal(grab + QPoint(byPixels, 0)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(split, &move);
        QTest::mouseRelease(split, Qt::LeftButton, {}, grab + QPoint(byPixels, 0));
    };
    // A hundred pixels to the left: the graph's share follows and the layout keeps it.
    const int left = split->x() - 100;
    drag(-100);
    const float divider = main->windows().layout(WindowKind::Plot3D).hDivider;
    EXPECT_NEAR(divider, static_cast<float>(left + 1) / static_cast<float>(window->width()), 0.01f);
    EXPECT_LT(divider, before);
    EXPECT_NEAR(picture->width(), left, 2);
    EXPECT_EQ(split->x(), picture->width());
    // Dropped within 750 twips of the window's left edge: the share stays, the splitter goes back.
    drag(-split->x() + 20);
    EXPECT_EQ(main->windows().layout(WindowKind::Plot3D).hDivider, divider);
    EXPECT_EQ(split->x(), picture->width());
}

}  // namespace
}  // namespace analysis::plot3d
