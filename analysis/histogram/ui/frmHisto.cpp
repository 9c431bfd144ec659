/*
 * Shows a histogram with its splitter and read-out panel, and passes the user's input to the
 * engine in m_graph. The engine draws on the surface of picGraph; after each call the window
 * repaints the picture and, as needed, copies the engine's caption or read-outs into its own title
 * and labels. Size changes go through m_panes, which lays out the three children, and the
 * picture's resized signal then starts a full redraw. Events of the children pass through
 * eventFilter(), which sorts out channel drops, keys and splitter moves.
 */
#include "analysis/histogram/ui/frmHisto.h"

#include <QCursor>
#include <QKeyEvent>

#include "analysis/plot/ui/channel_drop_event.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/colour.h"

namespace analysis::histogram {

namespace {

// A label of the read-out panel: a caption, or a read-out with its frame.
QLabel* makeLabel(QWidget* parent, const QString& name, int topTwips, bool readout) {
    QLabel* label = plot::ui::makePanelLabel(parent, name, topTwips, 1275, 240);
    if (readout) label->setFrameShape(QFrame::Box);
    return label;
}

}  // namespace

frmHisto::frmHisto(plot::PlotContext context, HistogramCalls calls, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmHisto"));
    setProperty("Tag", QStringLiteral("3"));
    setFocusPolicy(Qt::StrongFocus);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);
    picGraph = new platform::ui::SurfaceView(this);
    picGraph->setObjectName(QStringLiteral("picGraph"));
    // Without this Qt would deliver no drag or drop events to the picture, and the drop branch of
    // eventFilter() would never run.
    picGraph->setAcceptDrops(true);
    picGraph->surface().setBackColor(context.globals.GraphBackColor);
    picGraph->surface().setForeColor(context.globals.GraphForeColor);
    picSplit = new QWidget(this);
    picSplit->setObjectName(QStringLiteral("picSplit"));
    picNumeric = new QWidget(this);
    picNumeric->setObjectName(QStringLiteral("picNumeric"));
    picNumeric->setAutoFillBackground(true);
    QPalette palette = picNumeric->palette();
    palette.setColor(QPalette::Window, platform::ui::toQColor(context.globals.GraphBackColor));
    palette.setColor(QPalette::WindowText, platform::ui::toQColor(context.globals.GraphForeColor));
    picNumeric->setPalette(palette);
    lblChannel.push_back(makeLabel(picNumeric, QStringLiteral("lblChannel_0"), 120, false));
    lblData.push_back(makeLabel(picNumeric, QStringLiteral("lblData_0"), 360, true));
    // Made before the connections below, whose handlers use it without a check. The picture is a
    // child widget, deleted by the QWidget base after the members are gone, so its surface
    // outlives the engine.
    m_graph = std::make_unique<HistogramGraph>(context, picGraph->surface(), std::move(calls));
    LoadDataLabels();

    connect(picGraph, &platform::ui::SurfaceView::mouseMove, this,
            [this](int button, int shift, double x, double y) {
                m_graph->MouseMove(button, shift, x, y);
                showReadouts();
            });
    connect(picGraph, &platform::ui::SurfaceView::mouseUp, this,
            [this](int button, int shift, double x, double y) {
                // The engine decides whether a release asks for the menu; the window only supplies
                // the pointer's screen position, and only if a handler is set.
                const bool menu = m_graph->MouseUp(button, shift, x, y);
                picGraph->update();
                if (menu && showPopupMenu) showPopupMenu(QCursor::pos());
            });
    connect(picGraph, &platform::ui::SurfaceView::resized, this, [this] {
        if (!isMinimized()) DrawHistograms();
    });
    // Key presses go to the child that has the focus, so all three are filtered to bring them to
    // the engine.
    for (QWidget* w : {static_cast<QWidget*>(picGraph), picSplit, picNumeric}) w->installEventFilter(this);
    m_panes = std::make_unique<plot::ui::GraphPanes>(*this, *picGraph, *picNumeric, *picSplit);
}

// Can be called again: the size checks keep a second pair from being added, and the texts are just
// set anew. The new pair is 550 lower, with the caption at 670 and the read-out at 910.
void frmHisto::LoadDataLabels() {
    if (lblChannel.size() < 2) {
        lblChannel.push_back(makeLabel(picNumeric, QStringLiteral("lblChannel_1"), 120 + 550, false));
        lblChannel[1]->setProperty("Tag", QStringLiteral("1"));
    }
    if (lblData.size() < 2) {
        lblData.push_back(makeLabel(picNumeric, QStringLiteral("lblData_1"), 360 + 550, true));
        lblData[1]->setProperty("Tag", QStringLiteral("1"));
    }
    lblChannel[0]->setText(QStringLiteral("X - Data"));
    lblChannel[1]->setText(QStringLiteral("Y - Data"));
}

void frmHisto::setHDivider(float divider) {
    if (m_panes->setHDivider(divider)) DrawHistograms();  // else the picture's resize redrew it
}

void frmHisto::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized()) return;
    m_panes->layOut();  // the picture redraws as it takes its new size
}

void frmHisto::DrawHistograms() {
    // Stays in force until the function returns, so it covers the whole drawing.
    platform::ui::BusyCursor busy;
    (void)m_graph->DrawHistograms();
    // An empty caption leaves the present window title standing.
    if (!m_graph->caption().empty()) setWindowTitle(QString::fromStdString(m_graph->caption()));
    picGraph->update();
}

void frmHisto::RedrawAxisLabels() {
    (void)m_graph->DrawBottomAxis();
    if (!m_graph->caption().empty()) setWindowTitle(QString::fromStdString(m_graph->caption()));
    picGraph->update();
}

// Relies on the second label, which the constructor creates through LoadDataLabels() before any
// mouse signal is connected.
void frmHisto::showReadouts() {
    picGraph->update();
    lblData[0]->setText(QString::fromStdString(m_graph->readouts().Value));
    lblData[1]->setText(QString::fromStdString(m_graph->readouts().Height));
}

bool frmHisto::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picGraph &&
        plot::ui::handleChannelDrop(event, [this](const std::string& tag) { m_graph->DragDrop(tag); }))
        return true;
    // Every key press is consumed here, whichever child had it, so the child does not act on it as
    // well.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        m_graph->KeyDown(plot::ui::arrowKeyOf(key->key()), platform::ui::shiftStateOf(key->modifiers()));
        if (!m_graph->caption().empty()) setWindowTitle(QString::fromStdString(m_graph->caption()));
        picGraph->update();
        return true;
    }
    if (watched != picSplit) return QWidget::eventFilter(watched, event);
    // The new share is reported before the redraw, and only when the bar is let go, not at each
    // step of the drag.
    if (m_panes->splitterEvent(event) == plot::BarStep::Released) {
        if (dividerChanged) dividerChanged(m_panes->hDivider());
        DrawHistograms();
    }
    // Mouse button events end here, while the splitter's other events, such as painting, still
    // reach it.
    return plot::ui::isMouseButtonEvent(event);
}

}  // namespace analysis::histogram

#include "moc_frmHisto.cpp"
