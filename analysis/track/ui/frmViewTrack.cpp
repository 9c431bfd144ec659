/*
 * Shows the loaded track as a map in a window of the main window and links it to the graphs. A
 * left click on the map is turned into a track point, then into a distance and a time, and the
 * open graphs move their cursors there. Dragging with the left button moves the window itself, so
 * m_dragged, set between press and release, decides whether a release counts as a click. The right
 * button opens the pop-up menu, and the up and down keys step through the axis channels.
 */
#include "analysis/track/ui/frmViewTrack.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <cmath>

#include "analysis/core/channel_data.h"
#include "analysis/core/record_access.h"
#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/plot/ui/trace_graph_form.h"
#include "platform/core/input_codes.h"
#include "platform/core/number_rules.h"

namespace analysis::track::ui {

using mainwindow::WindowKind;

namespace {
using platform::kLeftButton;
using platform::kRightButton;
}  // namespace

// m_view is built on the surface of picTrack, so picTrack has to be initialised before it.
frmViewTrack::frmViewTrack(mainwindow::ui::MainWindowServices& main, QWidget* parent)
    : QWidget(parent), picTrack(new platform::ui::SurfaceView(this)), m_main(main),
      m_view(picTrack->surface()) {
    setObjectName("frmViewTrack");
    setWindowTitle(QString());
    setFocusPolicy(Qt::StrongFocus);
    picTrack->setObjectName("picTrack");
    // Without tracking, moves arrive only while a button is held, and mouseMove could not mark
    // this window type as active on mere hovering.
    picTrack->setMouseTracking(true);
    picTrack->surface().setBackColor(main.plotContext().globals.GraphBackColor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picTrack);
    resize(333, 267);  // 5,000 x 4,000 twips
    connect(picTrack, &platform::ui::SurfaceView::resized, this, [this] {
        if (m_main.session().Track.Loaded != 0) DrawTrack();
        // The remembered cursor place belongs to the picture at its former size, so it is dropped
        // after the redraw.
        m_view.CursorLastX = 0;
        m_view.CursorLastY = 0;
    });
    connect(picTrack, &platform::ui::SurfaceView::mouseDown, this, [this](int, int, double, double) {
        m_grab = QCursor::pos();
        m_dragged = false;
    });
    connect(picTrack, &platform::ui::SurfaceView::mouseMove, this,
            [this](int button, int, double x, double y) { mouseMove(button, x, y); });
    connect(picTrack, &platform::ui::SurfaceView::mouseUp, this,
            [this](int button, int, double x, double y) { mouseUp(button, x, y); });
}

// Reads the colours afresh at each call, so changed options show at the next drawing. The wait
// cursor is stacked by Qt, so each set needs its restore; an early return between them would leave
// it on.
void frmViewTrack::DrawTrack() {
    const QGuiApplication* app = qGuiApp;
    if (app) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto& options = m_main.session().Options;
    picTrack->surface().setBackColor(m_main.plotContext().globals.GraphBackColor);
    (void)m_view.DrawTrack(m_main.session().Track, {options.ColorOfTurns, options.ColorOfStraights});
    if (app) QGuiApplication::restoreOverrideCursor();
}

void frmViewTrack::DoTrackCursor() { m_view.DoTrackCursor(m_main.plotContext(), m_main.session().Track); }

// Inside the main window the parent is what carries the title bar and position, so moving, raising
// and closing must go to it; without a parent the widget is its own window.
QWidget* frmViewTrack::frame() { return parentWidget() ? parentWidget() : this; }

void frmViewTrack::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_main.actions().setChecked("mnuShowTrack", true);
    // With "TrackOnTop" the map stays above the other windows of the main window.
    if (m_main.session().Options.TrackOnTop != 0 && m_main.mdiArea() && !m_onTop) {
        // The connection is kept in m_onTop, so showing the window again does not add a second
        // one. It also outlasts hiding, which is why the option and the visibility are tested
        // again at each activation.
        m_onTop = connect(m_main.mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) {
            if (m_main.session().Options.TrackOnTop != 0 && isVisible()) frame()->raise();
        });
    }
}

void frmViewTrack::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_main.actions().setChecked("mnuShowTrack", false);
}

void frmViewTrack::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) {
        plot::PreviousAxisChannel(m_main.plotContext(), m_main.axisStepCalls());
    } else if (event->key() == Qt::Key_Down) {
        plot::NextAxisChannel(m_main.plotContext(), m_main.axisStepCalls());
    } else {
        // Other keys go on to the base class, or they would be swallowed here.
        QWidget::keyPressEvent(event);
    }
}

void frmViewTrack::mouseMove(int button, double, double) {
    m_main.plotContext().globals.ActiveWindowType = plot::kTrackView;
    if (button != kLeftButton) return;
    // Dragging the map with the left button moves the window.
    const QPoint now = QCursor::pos();
    // An event without real movement must not count as a drag, or the release would no longer move
    // the graph cursors.
    if (now == m_grab) return;
    m_dragged = true;
    // Screen positions are used because the window moves under the mouse, which would shift local
    // ones. From a grab at (500, 300) to (510, 296) the frame moves by (10, -4), and the new
    // position becomes the next grab.
    frame()->move(frame()->pos() + (now - m_grab));
    m_grab = now;
}

void frmViewTrack::mouseUp(int button, double x, double y) {
    if (button == kLeftButton && !m_dragged) {
        moveGraphCursors(x, y);
    } else if (button == kRightButton) {
        popupMenu();
    }
    m_dragged = false;
}

void frmViewTrack::moveGraphCursors(double x, double y) {
    core::TrackState& track = m_main.session().Track;
    const auto point = m_view.pointAt(track, x, y);
    if (!point) return;
    const std::int32_t distance = track.TrackPoints[static_cast<std::size_t>(*point)].PointDistance;
    core::AnalysisSession& session = m_main.session();
    core::OutingRecord* outing = core::outingAt(session.currentFolder(), session.CurrentOuting);
    if (!outing) return;
    // The same distance is reached at another time in each lap, so the time is looked up in the
    // outing's current lap.
    const float at = core::GetTimeAtDistance(session.currentFolder(), session.CurrentOuting,
                                             outing->CurrentLap, static_cast<float>(distance));
    // Halves go to the even number: 12.5 gives 12 and 13.5 gives 14.
    const auto t = static_cast<std::int32_t>(platform::roundHalfEven(at));
    // The graphs take their cursors there; the linked cursor brings this window's cross along.
    if (m_main.windows().isOpen(WindowKind::Graph)) {
        // One graph runs over time and the other over distance, so they get `t` and `distance`. A
        // window that is not a trace graph is passed over.
        if (auto* graph = dynamic_cast<plot::ui::TraceGraphForm*>(m_main.folderWindow(WindowKind::Graph)))
            graph->ManualMove(t);
    }
    if (m_main.windows().isOpen(WindowKind::Distance)) {
        if (auto* graph = dynamic_cast<plot::ui::TraceGraphForm*>(m_main.folderWindow(WindowKind::Distance)))
            graph->ManualMove(distance);
    }
}

void frmViewTrack::popupMenu() {
    core::AnalysisSession& session = m_main.session();
    // Set before the menu opens, so closing it without a choice leaves -1 and no case runs. The
    // wait until it closes is needed because the choice is read right after.
    session.PopupChoice = -1;
    m_main.showPopupMenu("mnuTrackMap", "", mainwindow::ui::PopupWait::UntilClosed);
    switch (session.PopupChoice) {
    case 0:
        // Print Track: the printer dialog first; a failure is said in a box titled "Printing".
        if (m_main.trackPrint && m_main.trackPrint.PrinterSetup(this))
            m_main.trackPrint.PrintTrack(this, true);
        break;
    case 1: QApplication::clipboard()->setImage(picTrack->surface().image()); break;
    case 2: frame()->close(); break;
    default: break;
    }
}

}  // namespace analysis::track::ui
