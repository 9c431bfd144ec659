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
using platform::ui::twipsToPixels;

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
    picSplit->setCursor(Qt::SizeHorCursor);
    picSplit->setAutoFillBackground(true);
    for (int i = 0; i < 2; ++i) {
        auto* bar = new QWidget(this);
        bar->setObjectName(QStringLiteral("picAxis_%1").arg(i));
        bar->setAutoFillBackground(true);
        picAxis.push_back(bar);
    }
    picNumeric = new QWidget(this);
    picNumeric->setObjectName(QStringLiteral("picNumeric"));
    picNumeric->setAutoFillBackground(true);
    m_numericsLabels = std::make_unique<NumericsLabels>(picNumeric, cursorCaption, 380);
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
    // The bars lie above the graph.
    picSplit->raise();
    for (QWidget* bar : picAxis) bar->raise();
    placeBars();
}

void TraceGraphForm::setHDivider(float divider) {
    m_hDivider = divider;
    const QSize before = picGraph->size();
    layOut();
    if (picGraph->size() == before) DrawLineGraphs();  // else the picture's resize redrew it
}

void TraceGraphForm::layOut() {
    const plot::GraphWindowLayout layout =
        plot::layOutGraphWindow(m_hDivider, width() * kTwipsPerPixel, height() * kTwipsPerPixel);
    const int graphWidth = twipsToPixels(layout.GraphWidth);
    picGraph->setGeometry(0, 0, graphWidth, height());
    picNumeric->setGeometry(twipsToPixels(layout.NumericLeft), 0, twipsToPixels(layout.NumericWidth),
                            height());
    m_bars.placeSplit(layout);
    placeBars();
}

void TraceGraphForm::placeBars() {
    const auto place = [](QWidget* widget, const plot::BarPlace& at, bool dark) {
        widget->setGeometry(twipsToPixels(at.Left), twipsToPixels(at.Top),
                            std::max(1, twipsToPixels(at.Width)), std::max(1, twipsToPixels(at.Height)));
        QPalette palette = widget->palette();
        palette.setColor(QPalette::Window,
                         dark ? QColor(Qt::black) : widget->palette().color(QPalette::Button));
        widget->setPalette(palette);
    };
    place(picSplit, m_bars.picSplit, m_bars.SplitDark);
    for (std::size_t i = 0; i < picAxis.size(); ++i) place(picAxis[i], m_bars.picAxis[i], m_bars.AxisDark[i]);
}

void TraceGraphForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized()) return;
    layOut();  // the picture redraws as it takes its new size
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
    if (m_engine->titles().Caption) setWindowTitle(QString::fromStdString(*m_engine->titles().Caption));
    if (m_engine->titles().Handles && m_bars.AxisDragY == plot::kNoDrag) {
        m_bars.placeHandles(*m_engine->titles().Handles);
        placeBars();
    }
    showNumerics();
}

void TraceGraphForm::showNumerics() { m_numericsLabels->show(m_engine->numerics()); }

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
    const auto type = event->type();
    const bool press = type == QEvent::MouseButtonPress;
    const bool move = type == QEvent::MouseMove;
    const bool release = type == QEvent::MouseButtonRelease;
    if (!press && !move && !release) return QWidget::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The buttons held (pressed and moved) or the button released, as the handlers take them.
    const int button = platform::ui::buttonOf(release ? Qt::MouseButtons(mouse->button()) : mouse->buttons());
    const double x = mouse->position().x() * kTwipsPerPixel;
    const double y = mouse->position().y() * kTwipsPerPixel;
    const double graphWidth = picGraph->width() * kTwipsPerPixel;
    const double graphHeight = picGraph->height() * kTwipsPerPixel;
    const double windowWidth = width() * kTwipsPerPixel;
    plot::BarStep step = plot::BarStep::None;
    if (watched == picSplit) {
        if (move) picSplit->setCursor(Qt::SizeHorCursor);
        step = press  ? m_bars.SplitMouseDown(button, x, graphHeight, windowWidth, m_hDivider)
               : move ? m_bars.SplitMouseMove(button, x, graphHeight)
                      : m_bars.SplitMouseUp(x, graphHeight, windowWidth, m_hDivider);
        if (step == plot::BarStep::Released) {
            picSplit->unsetCursor();
            if (dividerChanged) dividerChanged(m_hDivider);
        }
    } else {
        const auto bar = std::find(picAxis.begin(), picAxis.end(), watched);
        if (bar == picAxis.end()) return QWidget::eventFilter(watched, event);
        const int index = static_cast<int>(bar - picAxis.begin());
        if (move) (*bar)->setCursor(Qt::SizeVerCursor);
        step = press  ? m_bars.AxisMouseDown(m_engine->context(), index, button, y, graphWidth, graphHeight)
               : move ? m_bars.AxisMouseMove(index, button, y, graphWidth)
                      : m_bars.AxisMouseUp(m_engine->context(), index, y, graphWidth, graphHeight);
        if (step == plot::BarStep::Released) (*bar)->unsetCursor();
    }
    if (step == plot::BarStep::Moved) placeBars();
    if (step == plot::BarStep::Released) {
        // The window's resize handling: layout from the divider, then the full redraw.
        layOut();
        DrawLineGraphs();
    }
    return true;
}

}  // namespace analysis::plot::ui

#include "moc_trace_graph_form.cpp"
