/*
 * Lays out a graph window from its divider and turns mouse events over the splitter and band bars
 * into drags. Widgets work in pixels, the layout and the bar state in twips, so values are
 * converted on the way in and out. An event is reduced to a BarMouse and given to m_bars, whose
 * returned step decides what follows: Moved places the bars again, Released lays the whole window
 * out. placeBars only copies the places held in m_bars to the widgets, so m_bars has to be updated
 * first.
 */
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

// A mouse press, move or release over a bar, as the bars' handlers take it: the buttons held
// (pressed and moved) or the button released, and the place in twips.
struct BarMouse {
    // With press and move both false the event is a release.
    bool press = false;
    bool move = false;
    int button = 0;
    double x = 0.0;
    double y = 0.0;
};

// The cast is unchecked, so callers must have tested the event with isMouseButtonEvent first.
BarMouse barMouseOf(const QEvent* event) {
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    const bool release = event->type() == QEvent::MouseButtonRelease;
    BarMouse m;
    m.press = event->type() == QEvent::MouseButtonPress;
    m.move = event->type() == QEvent::MouseMove;
    // On a release Qt's buttons() no longer holds the button that went up, so button() is read; on
    // a move button() is NoButton, so the held buttons are read.
    m.button = platform::ui::buttonOf(release ? Qt::MouseButtons(mouse->button()) : mouse->buttons());
    // The position is relative to the widget that received the event, here the bar itself, not to
    // the window.
    m.x = mouse->position().x() * kTwipsPerPixel;
    m.y = mouse->position().y() * kTwipsPerPixel;
    return m;
}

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
    // The panel is the label's parent and deletes it.
    label->setObjectName(name);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    label->setFont(font);
    label->move(120 / kTwipsPerPixel, topTwips / kTwipsPerPixel);
    label->resize(widthTwips / kTwipsPerPixel, heightTwips / kTwipsPerPixel);
    // A child added to a panel that is already visible stays hidden until it is shown.
    label->show();
    return label;
}

GraphPanes::GraphPanes(QWidget& window, QWidget& graph, QWidget& numeric, QWidget& split)
    : GraphPanes(window, graph, numeric, split, {}) {}

GraphPanes::GraphPanes(QWidget& window, QWidget& graph, QWidget& numeric, QWidget& split,
                       std::array<QWidget*, 2> bandBars)
    : m_window(window), m_graph(graph), m_numeric(numeric), m_split(split), m_bandBars(bandBars) {
    // placeBars colours a bar through its palette's Window role, which a plain child widget paints
    // only with auto-fill on.
    m_split.setAutoFillBackground(true);
    m_split.setCursor(Qt::SizeHorCursor);
    m_split.raise();
    for (QWidget* bar : m_bandBars) {
        // The constructor without band bars leaves both entries null, so each use of them has to
        // check.
        if (!bar) continue;
        bar->setAutoFillBackground(true);
        bar->raise();
    }
    placeBars();
}

bool GraphPanes::setHDivider(float divider) {
    m_hDivider = divider;
    const QSize before = m_graph.size();
    layOut();
    // Sizes are compared in whole pixels, so a divider change too small to move the graph's edge
    // by a pixel also returns true.
    return m_graph.size() == before;
}

void GraphPanes::layOut() {
    const GraphWindowLayout layout = layOutGraphWindow(m_hDivider, m_window.width() * kTwipsPerPixel,
                                                       m_window.height() * kTwipsPerPixel, m_numericMinimum);
    m_graph.setGeometry(0, 0, twipsToPixels(layout.GraphWidth), m_window.height());
    m_numeric.setGeometry(twipsToPixels(layout.NumericLeft), 0, twipsToPixels(layout.NumericWidth),
                          m_window.height());
    m_bars.placeSplit(layout);
    placeBars();
}

void GraphPanes::setNumericMinimum(double twips) {
    if (twips == m_numericMinimum) return;
    m_numericMinimum = twips;
    layOut();
}

void GraphPanes::placeBars() {
    const auto place = [](QWidget& widget, const BarPlace& at, bool dark) {
        // A width or height that converts to 0 pixels is raised to 1, so the bar can still be seen
        // and grabbed.
        widget.setGeometry(twipsToPixels(at.Left), twipsToPixels(at.Top),
                           std::max(1, twipsToPixels(at.Width)), std::max(1, twipsToPixels(at.Height)));
        QPalette palette = widget.palette();
        // The light colour is read from the Button role, which is not changed here, so a darkened
        // bar can get its normal colour back.
        palette.setColor(QPalette::Window,
                         dark ? QColor(Qt::black) : widget.palette().color(QPalette::Button));
        widget.setPalette(palette);
    };
    place(m_split, m_bars.picSplit, m_bars.SplitDark);
    for (std::size_t i = 0; i < m_bandBars.size(); ++i)
        if (m_bandBars[i]) place(*m_bandBars[i], m_bars.picAxis[i], m_bars.AxisDark[i]);
}

void GraphPanes::showTitles(const GraphTitles& titles) {
    if (titles.Caption) m_window.setWindowTitle(QString::fromStdString(*titles.Caption));
    if (titles.Handles) placeHandles(*titles.Handles);
}

void GraphPanes::placeHandles(const std::array<BandHandle, 2>& handles) {
    // During a band bar's drag the new handles are dropped, not kept for later; placing them would
    // pull the bar from under the mouse.
    if (m_bars.AxisDragY != kNoDrag) return;
    m_bars.placeHandles(handles);
    placeBars();
}

BarStep GraphPanes::splitterEvent(QEvent* event) {
    if (!isMouseButtonEvent(event)) return BarStep::None;
    const BarMouse m = barMouseOf(event);
    const double graphHeight = m_graph.height() * kTwipsPerPixel;
    const double windowWidth = m_window.width() * kTwipsPerPixel;
    // The release below unsets the cursor, including the one set in the constructor, so each move
    // sets it again.
    if (m.move) m_split.setCursor(Qt::SizeHorCursor);
    const BarStep step = m.press  ? m_bars.SplitMouseDown(m.button, m.x, graphHeight, windowWidth, m_hDivider)
                         : m.move ? m_bars.SplitMouseMove(m.button, m.x, graphHeight)
                                  : m_bars.SplitMouseUp(m.x, graphHeight, windowWidth, m_hDivider);
    if (step == BarStep::Moved) placeBars();
    if (step == BarStep::Released) {
        m_split.unsetCursor();
        // The window's resize: the layout from the divider.
        layOut();
    }
    return step;
}

BarStep GraphPanes::barEvent(QObject* watched, QEvent* event, const PlotContext& context) {
    if (watched == &m_split) return splitterEvent(event);
    const auto bar = std::find(m_bandBars.begin(), m_bandBars.end(), watched);
    // Without band bars a null `watched` would match the first entry; the null check returns
    // before the bar is dereferenced.
    if (bar == m_bandBars.end() || *bar == nullptr || !isMouseButtonEvent(event)) return BarStep::None;
    const BarMouse m = barMouseOf(event);
    const double graphWidth = m_graph.width() * kTwipsPerPixel;
    const double graphHeight = m_graph.height() * kTwipsPerPixel;
    // The place in the array tells m_bars which bar is meant: 0 for the band top, 1 for the band
    // bottom.
    const int index = static_cast<int>(bar - m_bandBars.begin());
    if (m.move) (*bar)->setCursor(Qt::SizeVerCursor);
    const BarStep step = m.press
                             ? m_bars.AxisMouseDown(context, index, m.button, m.y, graphWidth, graphHeight)
                         : m.move ? m_bars.AxisMouseMove(index, m.button, m.y, graphWidth)
                                  : m_bars.AxisMouseUp(context, index, m.y, graphWidth, graphHeight);
    // While dragging only the bars move; the panes keep their sizes until the release.
    if (step == BarStep::Moved) placeBars();
    if (step == BarStep::Released) {
        (*bar)->unsetCursor();
        layOut();
    }
    return step;
}

}  // namespace analysis::plot::ui
