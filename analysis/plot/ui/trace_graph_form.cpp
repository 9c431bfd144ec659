#include "analysis/plot/ui/trace_graph_form.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "analysis/plot/graph_bars.h"
#include "analysis/plot/ui/channel_drop_event.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/painter_surface.h"
#include "platform/ui/twips.h"

namespace analysis::plot::ui {

namespace {

using platform::ui::kTwipsPerPixel;

// A place in twips as whole pixels.

GraphKey graphKeyOf(int key) {
    switch (key) {
    case Qt::Key_Left: return GraphKey::Left;
    case Qt::Key_Right: return GraphKey::Right;
    case Qt::Key_Up: return GraphKey::Up;
    case Qt::Key_Down: return GraphKey::Down;
    case Qt::Key_Return:
    case Qt::Key_Enter: return GraphKey::Enter;
    case Qt::Key_Home: return GraphKey::Home;
    case Qt::Key_End: return GraphKey::End;
    default: return GraphKey::Other;
    }
}

}  // namespace

TraceGraphForm::TraceGraphForm(const QString& name, const QString& cursorCaption, QWidget* parent)
    : QWidget(parent) {
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    picGraph = new platform::ui::SurfaceView(this);
    picGraph->setObjectName(QStringLiteral("picGraph"));
    // A channel of the outing tree's available channels dropped here is shown.
    picGraph->setAcceptDrops(true);
    picSplit = new QWidget(this);
    picSplit->setObjectName(QStringLiteral("picSplit"));
    for (std::size_t i = 0; i < picAxis.size(); ++i) {
        picAxis[i] = new QWidget(this);
        picAxis[i]->setObjectName(QStringLiteral("picAxis_%1").arg(i));
    }
    picNumeric = new QWidget(this);
    picNumeric->setObjectName(QStringLiteral("picNumeric"));
    picNumeric->setAutoFillBackground(true);
    m_numericsLabels = std::make_unique<NumericsLabels>(picNumeric, cursorCaption, 380);
    m_panes = std::make_unique<GraphPanes>(*this, *picGraph, *picNumeric, *picSplit, picAxis);
}

void TraceGraphForm::attach(TraceGraph& engine) {
    m_engine = &engine;
    QPalette palette = picNumeric->palette();
    palette.setColor(QPalette::Window, platform::ui::toQColor(engine.context().globals.GraphBackColor));
    picNumeric->setPalette(palette);
    connect(picGraph, &platform::ui::SurfaceView::mouseMove, this,
            [this](int button, int shift, double x, double y) {
                m_engine->MouseMove(button, shift, x, y);
                showNumerics();
            });
    connect(picGraph, &platform::ui::SurfaceView::mouseUp, this,
            [this](int button, int shift, double x, double y) {
                m_engine->MouseUp(button, shift, x, y);
                showNumerics();
            });
    connect(picGraph, &platform::ui::SurfaceView::doubleClicked, this, [this] { m_engine->DblClick(); });
    // The picture takes its new size when it is shown or laid out again: draw at that size.
    connect(picGraph, &platform::ui::SurfaceView::resized, this, [this] {
        if (!isMinimized()) DrawLineGraphs();
    });
    for (QWidget* w : {static_cast<QWidget*>(picGraph), picSplit, picNumeric, picAxis[0], picAxis[1]})
        w->installEventFilter(this);
}

void TraceGraphForm::setHDivider(float divider) {
    if (m_panes->setHDivider(divider)) DrawLineGraphs();  // else the picture's resize redrew it
}

void TraceGraphForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized()) return;
    m_panes->layOut();  // the picture redraws as it takes its new size
}

void TraceGraphForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Drawn once the window is laid out, before it is painted; or at its first paint.
    if (m_drawPending) {
        QTimer::singleShot(0, this, [this] {
            if (m_drawPending) DrawLineGraphs();
        });
    }
}

void TraceGraphForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A closed window keeps no samples alive; it draws afresh when it opens again.
    m_engine->releaseTraceCache();
}

void TraceGraphForm::DrawLineGraphs() {
    // Opening a window asks for its drawing at every step (placed, shown, laid out); out of
    // sight it is drawn once, before its first paint.
    if (!picGraph->isVisible()) {
        m_drawPending = true;
        return;
    }
    m_drawPending = false;
    platform::ui::BusyCursor busy;
    drawTraces();
    m_panes->showTitles(m_engine->titles());
    showNumerics();
    // The panel takes the width its labels need at a full redraw; a cursor move only widens it
    // (below), so values changing width under a moving cursor never lay the window out anew.
    m_panes->setNumericMinimum(m_numericsLabels->neededWidth() * kTwipsPerPixel);
}

void TraceGraphForm::RedrawAxisLabels() {
    // A window out of sight draws whole when it is next painted.
    if (!picGraph->isVisible()) return;
    m_engine->redrawTitles();
    m_panes->showTitles(m_engine->titles());
    picGraph->update();
}

void TraceGraphForm::showNumerics() {
    m_numericsLabels->show(m_engine->numerics());
    const double needed = m_numericsLabels->neededWidth() * kTwipsPerPixel;
    if (needed > m_panes->numericMinimum()) m_panes->setNumericMinimum(needed);
}

PointerPlacement TraceGraphForm::pointerPlacement() const {
    // The outer placements only, as the commands have always used them: the graph window in
    // its parent (the main window's child window frame when there is one), the main window on
    // the screen.
    const QWidget* outer = parentWidget() ? parentWidget() : this;
    const QWidget* main = window();
    PointerPlacement p;
    p.GraphLeft = outer->x() * kTwipsPerPixel;
    p.GraphTop = outer->y() * kTwipsPerPixel;
    p.GraphHeight = outer->height() * kTwipsPerPixel;
    if (main != this && main != outer) {
        p.MainLeft = main->frameGeometry().x() * kTwipsPerPixel;
        p.MainTop = main->frameGeometry().y() * kTwipsPerPixel;
    }
    p.TwipsPerPixelX = kTwipsPerPixel;
    p.TwipsPerPixelY = kTwipsPerPixel;
    return p;
}

void TraceGraphForm::putPointer(std::optional<ScreenPixel> pixel) {
    if (!pixel) return;
    const QPoint screen(pixel->X, pixel->Y);
    QCursor::setPos(screen);
    // Not every platform moves the pointer for a program or reports the move: the graph takes
    // the move where the pointer landed itself, as a mouse move there would.
    const QPoint at = picGraph->mapFromGlobal(screen);
    m_engine->MouseMove(platform::ui::buttonOf(QApplication::mouseButtons()),
                        platform::ui::shiftStateOf(QApplication::keyboardModifiers()),
                        at.x() * kTwipsPerPixel, at.y() * kTwipsPerPixel);
    showNumerics();
}

void TraceGraphForm::ManualMinMaxMove(bool toMaximum) {
    putPointer(m_engine->ManualMinMaxMove(toMaximum ? core::kTrue : core::kFalse, pointerPlacement()));
}

void TraceGraphForm::ManualMove(std::int32_t position) {
    putPointer(m_engine->ManualMove(position, pointerPlacement()));
}

bool TraceGraphForm::channelDrop(QEvent* event) {
    return handleChannelDrop(event, [this](const std::string& key) { m_engine->DragDrop(key); });
}

void TraceGraphForm::keyDown(int key, int shift) {
    m_engine->KeyDown(graphKeyOf(key), shift);
    showNumerics();
}

bool TraceGraphForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picGraph && event->type() == QEvent::Paint && m_drawPending) DrawLineGraphs();
    if (watched == picGraph && channelDrop(event)) return true;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        keyDown(key->key(), platform::ui::shiftStateOf(key->modifiers()));
        return true;
    }
    const bool bar = watched == picSplit || watched == picAxis[0] || watched == picAxis[1];
    if (!bar || !isMouseButtonEvent(event)) return QWidget::eventFilter(watched, event);
    if (m_panes->barEvent(watched, event, m_engine->context()) == plot::BarStep::Released) {
        // The window was laid out from the divider: the full redraw follows.
        if (watched == picSplit && dividerChanged) dividerChanged(m_panes->hDivider());
        DrawLineGraphs();
    }
    return true;
}

}  // namespace analysis::plot::ui

#include "moc_trace_graph_form.cpp"
