#include "analysis/plot/ui/graph_panes.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

#include "platform/ui/surface_view.h"
#include "platform/ui/twips.h"

namespace analysis::plot::ui {

namespace {

using platform::ui::kTwipsPerPixel;
using platform::ui::twipsToPixels;

}  // namespace

bool isMouseButtonEvent(const QEvent* event) {
    const auto type = event->type();
    return type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
           type == QEvent::MouseButtonRelease;
}

GraphKey arrowKeyOf(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Left: return GraphKey::Left;
    case Qt::Key_Right: return GraphKey::Right;
    case Qt::Key_Up: return GraphKey::Up;
    case Qt::Key_Down: return GraphKey::Down;
    default: return GraphKey::Other;
    }
}

QLabel* makePanelLabel(QWidget* panel, const QString& name, int topTwips, int widthTwips, int heightTwips) {
    auto* label = new QLabel(panel);
    label->setObjectName(name);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    label->setFont(font);
    label->move(120 / kTwipsPerPixel, topTwips / kTwipsPerPixel);
    label->resize(widthTwips / kTwipsPerPixel, heightTwips / kTwipsPerPixel);
    label->show();
    return label;
}

GraphPanes::GraphPanes(QWidget& window, QWidget& graph, QWidget& numeric, QWidget& split)
    : m_window(window), m_graph(graph), m_numeric(numeric), m_split(split) {
    m_split.setAutoFillBackground(true);
    m_split.setCursor(Qt::SizeHorCursor);
    m_split.raise();
    placeSplit();
}

bool GraphPanes::setHDivider(float divider) {
    m_hDivider = divider;
    const QSize before = m_graph.size();
    layOut();
    return m_graph.size() == before;
}

void GraphPanes::layOut() {
    const GraphWindowLayout layout =
        layOutGraphWindow(m_hDivider, m_window.width() * kTwipsPerPixel, m_window.height() * kTwipsPerPixel);
    m_graph.setGeometry(0, 0, twipsToPixels(layout.GraphWidth), m_window.height());
    m_numeric.setGeometry(twipsToPixels(layout.NumericLeft), 0, twipsToPixels(layout.NumericWidth),
                          m_window.height());
    m_bars.placeSplit(layout);
    placeSplit();
}

void GraphPanes::placeSplit() {
    const BarPlace& at = m_bars.picSplit;
    m_split.setGeometry(twipsToPixels(at.Left), twipsToPixels(at.Top), std::max(1, twipsToPixels(at.Width)),
                        std::max(1, twipsToPixels(at.Height)));
    QPalette palette = m_split.palette();
    palette.setColor(QPalette::Window,
                     m_bars.SplitDark ? QColor(Qt::black) : m_split.palette().color(QPalette::Button));
    m_split.setPalette(palette);
}

BarStep GraphPanes::splitterEvent(QEvent* event) {
    if (!isMouseButtonEvent(event)) return BarStep::None;
    const auto type = event->type();
    const bool press = type == QEvent::MouseButtonPress;
    const bool move = type == QEvent::MouseMove;
    const bool release = type == QEvent::MouseButtonRelease;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The buttons held (pressed and moved) or the button released, as the handlers take them.
    const int button = platform::ui::buttonOf(release ? Qt::MouseButtons(mouse->button()) : mouse->buttons());
    const double x = mouse->position().x() * kTwipsPerPixel;
    const double graphHeight = m_graph.height() * kTwipsPerPixel;
    const double windowWidth = m_window.width() * kTwipsPerPixel;
    if (move) m_split.setCursor(Qt::SizeHorCursor);
    const BarStep step = press  ? m_bars.SplitMouseDown(button, x, graphHeight, windowWidth, m_hDivider)
                         : move ? m_bars.SplitMouseMove(button, x, graphHeight)
                                : m_bars.SplitMouseUp(x, graphHeight, windowWidth, m_hDivider);
    if (step == BarStep::Moved) placeSplit();
    if (step == BarStep::Released) {
        m_split.unsetCursor();
        // The window's resize: the layout from the divider.
        layOut();
    }
    return step;
}

}  // namespace analysis::plot::ui
