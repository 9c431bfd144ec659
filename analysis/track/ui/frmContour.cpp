/*
 * Hosts a ContourPlot on a surface view that fills the window, and passes redraws, cursor moves
 * and axis channel steps on to it. The plot reads the folder's plot context and the session's
 * track, both owned by the main window's services, which must outlive this window. The window
 * itself adds the wait cursor, the message box and the caption.
 */
#include "analysis/track/ui/frmContour.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "analysis/mainwindow/ui/main_window_services.h"
#include "analysis/plot/axis_channel.h"
#include "platform/ui/message_box.h"

namespace analysis::track::ui {

frmContour::frmContour(mainwindow::ui::MainWindowServices& main, QWidget* parent)
    : QWidget(parent), picTrack(new platform::ui::SurfaceView(this)), m_main(main) {
    setObjectName("frmContour");
    setWindowTitle("Contour Map");
    setFocusPolicy(Qt::StrongFocus);
    picTrack->setObjectName("picTrack");
    picTrack->setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picTrack);
    resize(600, 450);
    // The plot is made before the resize handler is connected, because that handler draws through
    // it.
    m_plot = std::make_unique<ContourPlot>(picTrack->surface(), main.plotContext(), main.session().Track);
    connect(picTrack, &platform::ui::SurfaceView::resized, this, [this] {
        if (m_main.session().Track.Loaded != 0) DrawContourTrack();
    });
    // Moving the mouse over the picture is enough to make the contour plot the active window type;
    // no click is needed.
    connect(picTrack, &platform::ui::SurfaceView::mouseMove, this, [this](int, int, double, double) {
        m_main.plotContext().globals.ActiveWindowType = plot::kContour;
    });
}

void frmContour::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
    // The title is repeated on the parent widget, where there is one, so a surrounding frame shows
    // it too.
    if (parentWidget()) parentWidget()->setWindowTitle(windowTitle());
}

void frmContour::DrawContourTrack() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    picTrack->surface().setBackColor(m_main.plotContext().globals.GraphBackColor);
    const auto message = m_plot->DrawContourTrack();
    // Qt stacks override cursors, so each set needs its restore. It comes before the message box,
    // which would otherwise appear under the wait cursor.
    QGuiApplication::restoreOverrideCursor();
    if (message) {
        platform::ui::msgBox(QString::fromStdString(*message), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Distance Plot");
        // After a message the caption stays that of the last successful drawing.
        return;
    }
    setCaption(m_plot->caption());
}

void frmContour::DrawCurrentPlot() { setCaption(m_plot->DrawCurrentPlot()); }

void frmContour::DoTrackCursor() { m_plot->DoTrackCursor(); }

void frmContour::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up) {
        plot::PreviousAxisChannel(m_main.plotContext(), m_main.axisStepCalls());
    } else if (event->key() == Qt::Key_Down) {
        plot::NextAxisChannel(m_main.plotContext(), m_main.axisStepCalls());
    } else {
        // Other keys go to the base class, which leaves them unaccepted so that Qt can offer them
        // to the parent.
        QWidget::keyPressEvent(event);
    }
}

}  // namespace analysis::track::ui
