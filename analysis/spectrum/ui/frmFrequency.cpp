/*
 * Puts a Qt window around the FrequencyGraph engine, which draws on picGraph's surface and
 * supplies the caption and numerics shown here. Mouse signals, key presses and channel drops go to
 * the engine; most paths then end in showNumerics, which repaints the picture and refills the
 * labels. Size changes go through m_panes, and the picture's own resized signal triggers the full
 * redraw. The constructor must build the engine before anything can make the picture resize or
 * pass it input.
 */
#include "analysis/spectrum/ui/frmFrequency.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

#include "analysis/plot/ui/channel_drop_event.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/colour.h"
#include "platform/ui/twips.h"

namespace analysis::spectrum {

frmFrequency::frmFrequency(plot::PlotContext context, FrequencyGraphCalls calls, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmFrequency"));
    setProperty("Tag", QStringLiteral("4"));
    setFocusPolicy(Qt::StrongFocus);
    picGraph = new platform::ui::SurfaceView(this);
    picGraph->setObjectName(QStringLiteral("picGraph"));
    // Qt sends drag and drop events only to widgets that accept drops; eventFilter sees them
    // before picGraph does.
    picGraph->setAcceptDrops(true);
    picGraph->surface().setBackColor(context.globals.GraphBackColor);
    picSplit = new QWidget(this);
    picSplit->setObjectName(QStringLiteral("picSplit"));
    picNumeric = new QWidget(this);
    picNumeric->setObjectName(QStringLiteral("picNumeric"));
    // A plain child widget does not paint its palette's Window colour unless it fills its own
    // background.
    picNumeric->setAutoFillBackground(true);
    QPalette palette = picNumeric->palette();
    palette.setColor(QPalette::Window, platform::ui::toQColor(context.globals.GraphBackColor));
    picNumeric->setPalette(palette);
    m_numericsLabels =
        std::make_unique<plot::ui::NumericsLabels>(picNumeric, QStringLiteral("Frequency :"), 360);
    // A new window shows 0 to the highest sample rate until the user zooms.
    context.folder().FreqRangeSet = core::kFalse;
    // Set before calls is moved into the engine. A callback supplied by the caller is kept;
    // otherwise a redraw of the open windows comes down to this one.
    if (!calls.folderWindows.redrawOpenWindows)
        calls.folderWindows.redrawOpenWindows = [this] { DrawFreqGraphs(); };
    m_graph = std::make_unique<FrequencyGraph>(context, picGraph->surface(), std::move(calls));

    connect(picGraph, &platform::ui::SurfaceView::mouseMove, this,
            [this](int button, int shift, double x, double y) {
                m_graph->MouseMove(button, shift, x, y);
                showNumerics();
            });
    connect(picGraph, &platform::ui::SurfaceView::mouseUp, this,
            [this](int button, int shift, double x, double y) {
                m_graph->MouseUp(button, shift, x, y);
                // A left release in the plot redraws the window: its caption and panel too.
                if (!m_graph->caption().empty()) setWindowTitle(QString::fromStdString(m_graph->caption()));
                showNumerics();
            });
    connect(picGraph, &platform::ui::SurfaceView::resized, this, [this] {
        if (!isMinimized()) DrawFreqGraphs();
    });
    // Key presses go to the focused child, so all three are filtered; picSplit also needs it for
    // dragging.
    for (QWidget* w : {static_cast<QWidget*>(picGraph), picSplit, picNumeric}) w->installEventFilter(this);
    m_panes = std::make_unique<plot::ui::GraphPanes>(*this, *picGraph, *picNumeric, *picSplit);
}

void frmFrequency::setHDivider(float divider) {
    if (m_panes->setHDivider(divider)) DrawFreqGraphs();  // else the picture's resize redrew it
}

void frmFrequency::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized()) return;
    m_panes->layOut();  // the picture redraws as it takes its new size
}

void frmFrequency::DrawFreqGraphs() {
    platform::ui::BusyCursor busy;
    m_graph->DrawFreqGraphs();
    // An empty caption leaves the present window title standing.
    if (!m_graph->caption().empty()) setWindowTitle(QString::fromStdString(m_graph->caption()));
    showNumerics();
}

void frmFrequency::RedrawAxisLabels() {
    m_graph->DrawLeftAxis();
    if (!m_graph->caption().empty()) setWindowTitle(QString::fromStdString(m_graph->caption()));
    // showNumerics is not called here, so the repaint has to be requested directly.
    picGraph->update();
}

void frmFrequency::CursorMoved() {
    m_graph->CursorMoved();
    showNumerics();
}

void frmFrequency::showNumerics() {
    // update() only queues a repaint, so repeated calls before the event loop runs cost one paint.
    picGraph->update();
    m_numericsLabels->show(m_graph->numerics());
}

bool frmFrequency::channelDrop(QEvent* event) {
    return plot::ui::handleChannelDrop(event, [this](const std::string& key) { m_graph->DragDrop(key); });
}

bool frmFrequency::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picGraph && channelDrop(event)) return true;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        m_graph->KeyDown(plot::ui::arrowKeyOf(key->key()), platform::ui::shiftStateOf(key->modifiers()));
        showNumerics();
        // Consumed, so the child that has the focus never handles the key itself.
        return true;
    }
    if (watched != picSplit) return QWidget::eventFilter(watched, event);
    if (m_panes->splitterEvent(event) == plot::BarStep::Released) {
        // The listener hears the new share before the redraw, and only on release, not during the
        // drag.
        if (dividerChanged) dividerChanged(m_panes->hDivider());
        DrawFreqGraphs();
    }
    // Mouse button events on the splitter stop here; others, such as its paint events, still reach
    // it.
    return plot::ui::isMouseButtonEvent(event);
}

}  // namespace analysis::spectrum

#include "moc_frmFrequency.cpp"
