// The XY plot window opened through the analysis main window on the sample outing, as the
// program runs it: its menu entry, its read-outs following the mouse, its pop-up menu and the
// entries the pop-up menu holder runs for it.

#include "analysis/xy3d/ui/xy_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/reference_lap.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/xy3d/ui/frmXYPlot.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/child.h"
#include "tools/testsupport/next_dialog.h"

namespace analysis::xy3d::ui {
namespace {

using mainwindow::WindowKind;
using test_support::child;
using test_support::onNextDialog;

// The program on the sample install with the sample outing in folder 0: lap 1 shown with the
// engine speed (channel 2) and the road speed (channel 3, the X channel "System Speed").
class XYWindowTest : public analysis::test::SampleMainWindow {
protected:
    // The order matters: the XY plot kind is registered and the tree hook set before the main
    // window starts, and the menu commands are bound before a test can trigger them. Only then is
    // the outing opened and narrowed to lap 1 with two channels.
    void SetUp() override {
        // A fatal assertion inside a called function returns only from that function, so the
        // wrapper is what stops this set-up as well when a step fails.
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeMain());
        registerXYPlot(*main);
        // The hook reduces a tree load to what the plots need: a reference lap, the tile count and
        // a redraw of the folder's windows.
        main->loadTreeData = [this] {
            core::ChooseReferenceLap(main->session().currentFolder());
            plot::GetTileCount(main->plotContext());
            main->RedrawFolderWindows();
        };
        ASSERT_NO_FATAL_FAILURE(startMain());
        popups = &mainwindow::ui::PopupMenus(*main);
        bindXYPlotMenu(*main, *popups);
        ASSERT_TRUE(main->OpenOutingFile(home + "/Data/SAMPLE01.DAT"));
        core::OutingRecord& outing = folder().Outings[0];
        // The bound is inclusive, so LapCount itself is a lap index: with a LapCount of 5, laps 0
        // to 5 are visited and all but lap 1 are hidden.
        for (std::int16_t lap = 0; lap <= outing.LapCount; ++lap) {
            auto& record = outing.Laps[static_cast<std::size_t>(lap)];
            record.Shown = lap == 1 ? core::kTrue : core::kFalse;
            for (std::size_t c = 0; c < record.Channels.size(); ++c)
                record.Channels[c].Shown = lap == 1 && (c == 2 || c == 3) ? core::kTrue : core::kFalse;
        }
        outing.CurrentLap = 1;
        folder().CurrentChannel = 2;
        main->LoadTreeData();
        // The zoom runs from 0 to the reference lap's time, so it is set after the tree load that
        // chooses that lap; the cast drops any fraction.
        folder().TimeZoomRange = {0, static_cast<std::int32_t>(core::GetReferenceLapTime(folder()))};
    }
    core::FolderRecord& folder() { return main->session().currentFolder(); }
    // Gives null when no XY window is open or the window is of another type, so callers assert on
    // the result before using it.
    frmXYPlot* xyWindow() const { return dynamic_cast<frmXYPlot*>(main->folderWindow(WindowKind::XYPlot)); }
    // A missing label gives "(none)" instead of a null dereference, so a comparison with an
    // expected caption fails with a readable text and a conversion to a number fails too.
    QString label(QWidget* window, const QString& name) const {
        auto* l = window->findChild<QLabel*>(name);
        return l ? l->text() : QStringLiteral("(none)");
    }
    // Searches the top-level menus by exact caption, ampersand included. It emits aboutToShow
    // first, so that whatever is connected to the menu's opening has set the entries' state before
    // they are read; no match gives null.
    QAction* menuEntry(const QString& menuCaption, const QString& caption) {
        for (QAction* a : main->menuBar()->actions()) {
            if (a->text() != menuCaption || !a->menu()) continue;
            emit a->menu()->aboutToShow();
            for (QAction* entry : a->menu()->actions())
                if (entry->text() == caption) return entry;
        }
        return nullptr;
    }
    // Enables the command first, since it starts out disabled in this edition, then triggers it. A
    // command that does not run or a window that does not appear gives null; the result of the
    // wait for exposure is deliberately dropped.
    frmXYPlot* openXY() {
        main->actions().setEnabled("mnuXYPlots", true);
        if (!main->actions().trigger("mnuXYPlots")) return nullptr;
        frmXYPlot* window = xyWindow();
        if (window) (void)QTest::qWaitForWindowExposed(window);
        return window;
    }

    platform::ui::ScopedMessageHandler messages;
    mainwindow::ui::frmPopupMenus* popups = nullptr;
};

TEST_F(XYWindowTest, OpensFromItsMenuEntryAndItsReadOutsFollowTheMouse) {
    // The basic edition shows "&XY Plot" in the View menu, disabled; the window kind is
    // registered, so the entry's command opens it where the edition allows.
    QAction* entry = menuEntry(QStringLiteral("&View"), QStringLiteral("&XY Plot"));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isVisible());
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_TRUE(main->actions().isBound("mnuXYPlots"));
    frmXYPlot* window = openXY();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(main->windows().isOpen(WindowKind::XYPlot));
    EXPECT_EQ(window->property("Tag").toString(), QStringLiteral("2"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("RPM vs System Speed"));
    EXPECT_EQ(window->plot().XChannelIndex, 3);
    EXPECT_EQ(label(window, QStringLiteral("lblChannel_0")), QStringLiteral("X - Datum"));
    EXPECT_EQ(label(window, QStringLiteral("lblChannel_5")), QStringLiteral("Y - Polynomial"));
    EXPECT_TRUE(window->plot().equation().starts_with("Y = (")) << "the line fit is on by default";
    EXPECT_EQ(popups->actions().caption("mnuXYCurveFit"), "y = ax\u00B2 + bx + c");
    EXPECT_TRUE(popups->actions().isChecked("mnuXYLineFit"));

    auto* picture = window->findChild<QWidget*>(QStringLiteral("picGraph"));
    ASSERT_NE(picture, nullptr);
    // At 15 twips a pixel the 750 twip margins are 50 pixels each and cancel out, leaving half the
    // width: a picture 700 pixels wide gives (50 + 700 - 50) / 2 = 350.
    const QPoint middle((750 / 15 + picture->width() - 750 / 15) / 2, picture->height() / 2);
    // Two moves, so that the second is a real change of position even if the pointer already stood
    // at the middle.
    QTest::mouseMove(picture, middle - QPoint(10, 0));
    QTest::mouseMove(picture, middle);
    // CursorX is -1000 while there is no cursor, so a positive value shows that the move has
    // reached the plot. The wait runs the event loop until then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->plot().CursorX > 0; }))
        << "the pointer at " << window->plot().PointerX;
    EXPECT_EQ(main->plotContext().globals.ActiveWindowType, plot::kXYPlot);
    EXPECT_NE(label(window, QStringLiteral("lblData_2")), QString());
    // Read-outs 2 and 4 both show X at the pointer, one beside the pointer's Y and the other
    // beside the fitted Y, so they must agree.
    EXPECT_EQ(label(window, QStringLiteral("lblData_2")), label(window, QStringLiteral("lblData_4")));
    const float slope = window->plot().LineSlope;
    const float intercept = window->plot().LineIntercept;
    const core::ChannelRecord& x = folder().Outings[0].Channels[3];
    // The inverse of the plot's X mapping, from pixels to twips to channel units. With a picture
    // 700 pixels wide and a scale of 0 to 200, pixel 350 is 5,250 twips, 4,500 into a plot of
    // 9,000, which gives 100.
    const double xAtMouse =
        x.TimeScaleMinimum + (middle.x() * 15.0 - 750) *
                                 (static_cast<double>(x.TimeScaleMaximum) - x.TimeScaleMinimum) /
                                 (picture->width() * 15.0 - 1500);
    EXPECT_NEAR(label(window, QStringLiteral("lblData_5")).toDouble(), intercept + slope * xAtMouse, 0.5)
        << "the fitted value at the cursor, in whole revolutions as the engine speed shows";
    // Moving on moves the cursor line with the mouse.
    QTest::mouseMove(picture, middle + QPoint(20, 0));
    // Exact equality holds here because a whole number of pixels times 15 has no rounding in a
    // double.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->plot().CursorX == (middle.x() + 20) * 15.0; }));
}

TEST_F(XYWindowTest, ItsPopUpMenuSwitchesTheFitsAndPicksTheXChannel) {
    frmXYPlot* window = openXY();
    ASSERT_NE(window, nullptr);
    auto* picture = window->findChild<QWidget*>(QStringLiteral("picGraph"));
    ASSERT_NE(picture, nullptr);
    // A right click in the plot shows the XY menu with "&Select X Axis" in bold.
    QString bold;
    QStringList captions;
    // Queued before the click because the open menu holds up mouseClick: the timer has to fire
    // from the event loop running inside it, read the entries and close the menu so that the click
    // can return. With no pop-up active both results stay empty and the checks below fail.
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // The default action is the one a menu shows in bold; it is identified by its object
            // name, which does not change with the caption.
            bold = menu->defaultAction() ? menu->defaultAction()->objectName() : QString();
            for (QAction* a : menu->actions())
                if (!a->isSeparator()) captions << a->text();
            menu->close();
        }
    });
    QTest::mouseClick(picture, Qt::RightButton, {}, QPoint(picture->width() / 2, picture->height() / 2));
    EXPECT_EQ(bold, QStringLiteral("mnuXYAxis"));
    EXPECT_TRUE(captions.contains(QString::fromUtf8("y = ax\u00B2 + bx + c")))
        << captions.join('|').toStdString();
    EXPECT_FALSE(main->actions().isEnabled("mnuInsertBeacon"));
    EXPECT_EQ(window->plot().CursorX, -1000);

    // The curve fit instead of the line: only the curve's equation.
    ASSERT_TRUE(popups->actions().trigger("mnuXYCurveFit"));
    // The two fits exclude each other: choosing the curve must also clear the line fit, which was
    // on by default.
    EXPECT_EQ(folder().Options.XYLineFit, core::kFalse);
    EXPECT_TRUE(popups->actions().isChecked("mnuXYCurveFit"));
    EXPECT_NE(window->plot().equation().find("X\u00B2"), std::string::npos) << window->plot().equation();
    EXPECT_EQ(window->plot().CurvePoints[0].x, 750);

    // "&Select X Axis": the throttle becomes the X channel and the caption follows.
    auto picked = onNextDialog([](QWidget& d) {
        // This handler is installed before the command is triggered, because the dialog opens
        // during the trigger and has to be answered from there.
        auto* list = child<QListWidget>(d, "lstChannels");
        // Matches by prefix, since channel names are padded with blanks. The click goes to the
        // viewport, which is the widget that receives a list's mouse events and whose coordinates
        // visualItemRect uses.
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text().startsWith(QStringLiteral("Throttle")))  // the user's click
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(row)).center());
        child<QPushButton>(d, "cmdOK")->click();
    });
    ASSERT_TRUE(popups->actions().trigger("mnuXYAxis"));
    ASSERT_TRUE(picked.wait());
    // The option keeps the name padded to 16 characters, 8 letters and 8 blanks, while the window
    // title shows it trimmed.
    EXPECT_EQ(folder().Options.AxisXYChannel, "Throttle        ");
    EXPECT_EQ(window->windowTitle(), QStringLiteral("RPM vs Throttle"));
    EXPECT_EQ(window->plot().XChannelIndex, 0);

    // "Points &Connected" off: crosses instead of a line, and back.
    ASSERT_TRUE(popups->actions().trigger("mnuXYConnect"));
    EXPECT_EQ(folder().Options.XYConnected, core::kFalse);
    ASSERT_TRUE(popups->actions().trigger("mnuXYConnect"));
    EXPECT_EQ(folder().Options.XYConnected, core::kTrue);
}

TEST_F(XYWindowTest, ACurveThroughTwoXValuesIsNotFittedAndTheReadOutsStayNumbers) {
    // The throttle of the shown lap steps between two values only, on its fixed scale 0 to 100.
    core::OutingRecord& outing = folder().Outings[0];
    // Fetches lap 1's throttle samples first, so that the replacement below can take over their
    // count and stay in step with the lap's other channels.
    core::GetChannelData(folder(), 0, 1, 0);
    core::LapChannelRecord& throttle = outing.Laps[1].Channels[0];
    ASSERT_GT(throttle.Samples.size(), 2000u);
    std::vector<float> steps(throttle.Samples.size());
    // Two distinct X values cannot fix a parabola: x² - 3x + 2 is 0 at both 1 and 2, so any
    // multiple of it can be added to a curve without changing its values there.
    for (std::size_t i = 0; i < steps.size(); ++i) steps[i] = i % 2 == 0 ? 1.0f : 2.0f;
    throttle.Samples = core::SampleArray(std::move(steps));
    throttle.SamplesValid = core::kTrue;
    // The fixed scale of 0 to 100 has a real range whatever the samples are, so a missing curve
    // can only come from the X values and not from an empty scale.
    outing.Channels[0].AutoScale = core::kFalse;
    outing.Channels[0].ScaleMinimum = 0;
    outing.Channels[0].ScaleMaximum = 100;
    frmXYPlot* window = openXY();
    ASSERT_NE(window, nullptr);
    // The curve is first fitted over the road speed, which has enough distinct values. That leaves
    // finite coefficients for the failed fit to keep, and a non-empty equation, so the empty one
    // later is a real change.
    ASSERT_TRUE(popups->actions().trigger("mnuXYCurveFit"));
    ASSERT_FALSE(window->plot().equation().empty()) << "the curve over the road speed";

    // The throttle picked as the X channel through the menu's "&Select X Axis".
    auto picked = onNextDialog([](QWidget& d) {
        auto* list = child<QListWidget>(d, "lstChannels");
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text().startsWith(QStringLiteral("Throttle")))  // the user's click
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(row)).center());
        child<QPushButton>(d, "cmdOK")->click();
    });
    ASSERT_TRUE(popups->actions().trigger("mnuXYAxis"));
    ASSERT_TRUE(picked.wait());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("RPM vs Throttle"));
    EXPECT_EQ(window->plot().equation(), "") << "no curve through two X values: the titles stay";
    EXPECT_TRUE(std::isfinite(window->plot().CurveA) && std::isfinite(window->plot().CurveB) &&
                std::isfinite(window->plot().CurveC));

    // The curve's value under the cursor reads as the last curve's, a number.
    auto* picture = window->findChild<QWidget*>(QStringLiteral("picGraph"));
    ASSERT_NE(picture, nullptr);
    const QPoint middle(picture->width() / 2, picture->height() / 2);
    QTest::mouseMove(picture, middle - QPoint(10, 0));
    QTest::mouseMove(picture, middle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->plot().CursorX == middle.x() * 15.0; }));
    for (int i = 0; i < 6; ++i) {
        const QString value = label(window, QStringLiteral("lblData_%1").arg(i)).trimmed();
        bool number = false;
        EXPECT_TRUE(std::isfinite(value.toDouble(&number)) && number) << i << ": " << value.toStdString();
    }
}

}  // namespace
}  // namespace analysis::xy3d::ui
