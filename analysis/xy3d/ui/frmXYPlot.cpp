/*
 * Hosts the XY plot engine in a widget: mouse events, keys and channel drops are passed to m_plot,
 * which draws on picGraph's surface, and its titles and read-outs are then copied to the panes and
 * labels. Every full redraw goes through DrawXYPlots, which only sets m_drawPending while the plot
 * is not visible; the show event or the picture's next paint then makes up for it. One event
 * filter on the child widgets handles keys, drops and bar drags, so those widgets need no classes
 * of their own.
 */
#include "analysis/xy3d/ui/frmXYPlot.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "analysis/plot/ui/channel_drop_event.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/colour.h"
#include "platform/ui/twips.h"

namespace analysis::xy3d::ui {

namespace {

using platform::ui::kTwipsPerPixel;

// Keys without a graph meaning become Other rather than being dropped, so the engine is told of
// them too.
plot::GraphKey graphKeyOf(int key) {
    switch (key) {
    case Qt::Key_Left: return plot::GraphKey::Left;
    case Qt::Key_Right: return plot::GraphKey::Right;
    case Qt::Key_Up: return plot::GraphKey::Up;
    case Qt::Key_Down: return plot::GraphKey::Down;
    default: return plot::GraphKey::Other;
    }
}

QLabel* makeLabel(QWidget* parent, const QString& name, int topTwips) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    label->setFont(font);
    label->setGeometry(120 / kTwipsPerPixel, topTwips / kTwipsPerPixel, 1275 / kTwipsPerPixel,
                       240 / kTwipsPerPixel);
    return label;
}

void setTextColour(QLabel* label, platform::ui::ColorValue colour) {
    // palette() gives the label's present palette, and changing this copy has no effect until it
    // is set again.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, platform::ui::toQColor(colour));
    label->setPalette(palette);
}

}  // namespace

// The order of creation matters: the engine needs picGraph's surface, LoadDataLabels reads its
// context from the engine, and the panes take references to the child widgets, so they come last.
frmXYPlot::frmXYPlot(plot::PlotContext context, XYPlotCalls calls, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmXYPlot"));
    setWindowTitle(QStringLiteral("XY Plot"));
    setProperty("Tag", QStringLiteral("2"));
    setFocusPolicy(Qt::StrongFocus);
    picGraph = new platform::ui::SurfaceView(this);
    picGraph->setObjectName(QStringLiteral("picGraph"));
    // Without this Qt sends the picture no drag or drop events, and the channel drop in
    // eventFilter would never be reached.
    picGraph->setAcceptDrops(true);
    picGraph->surface().setBackColor(context.globals.GraphBackColor);
    picNumeric = new QWidget(this);
    picNumeric->setObjectName(QStringLiteral("picNumeric"));
    // A plain child widget does not paint its own background by default; this makes the palette's
    // window colour show.
    picNumeric->setAutoFillBackground(true);
    QPalette palette = picNumeric->palette();
    palette.setColor(QPalette::Window, platform::ui::toQColor(context.globals.GraphBackColor));
    picNumeric->setPalette(palette);
    picSplit = new QWidget(this);
    picSplit->setObjectName(QStringLiteral("picSplit"));
    for (std::size_t i = 0; i < picAxis.size(); ++i) {
        picAxis[i] = new QWidget(this);
        picAxis[i]->setObjectName(QStringLiteral("picAxis_%1").arg(i));
    }
    m_plot = std::make_unique<XYPlot>(context, picGraph->surface(), std::move(calls));
    LoadDataLabels();

    // A press only repaints the picture, while a move or release also refreshes the read-outs;
    // showReadOuts asks for the repaint itself.
    connect(picGraph, &platform::ui::SurfaceView::mouseDown, this,
            [this](int button, int shift, double x, double y) {
                m_plot->MouseDown(button, shift, x, y);
                picGraph->update();
            });
    connect(picGraph, &platform::ui::SurfaceView::mouseMove, this,
            [this](int button, int shift, double x, double y) {
                m_plot->MouseMove(button, shift, x, y);
                showReadOuts();
            });
    connect(picGraph, &platform::ui::SurfaceView::mouseUp, this,
            [this](int button, int shift, double x, double y) {
                m_plot->MouseUp(button, shift, x, y);
                showReadOuts();
            });
    connect(picGraph, &platform::ui::SurfaceView::resized, this, [this] {
        if (!isMinimized()) DrawXYPlots();
    });
    for (QWidget* w : {static_cast<QWidget*>(picGraph), picSplit, picNumeric, picAxis[0], picAxis[1]})
        w->installEventFilter(this);
    m_panes = std::make_unique<plot::ui::GraphPanes>(*this, *picGraph, *picNumeric, *picSplit, picAxis);
}

void frmXYPlot::LoadDataLabels() {
    const plot::PlotContext& context = m_plot->context();
    for (std::size_t i = 0; i < lblChannel.size(); ++i) {
        // Each caption and its value form a pair 550 twips below the one before, the value 240
        // twips under its caption. For i = 2 the step is 1100, so the caption is at 1220 and the
        // value at 1460.
        const int step = 550 * static_cast<int>(i);
        lblChannel[i] = makeLabel(picNumeric, QStringLiteral("lblChannel_%1").arg(i), 120 + step);
        lblChannel[i]->setText(QString::fromLatin1(XYReadOuts::kCaptions[i]));
        setTextColour(lblChannel[i], context.globals.GraphForeColor);
        lblData[i] = makeLabel(picNumeric, QStringLiteral("lblData_%1").arg(i), 360 + step);
    }
}

void frmXYPlot::setHDivider(float divider) {
    if (m_panes->setHDivider(divider)) DrawXYPlots();  // else the picture's resize redrew it
}

void frmXYPlot::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized()) return;
    m_panes->layOut();  // the picture redraws as it takes its new size
}

void frmXYPlot::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_drawPending) {
        // The zero timer lets the show finish before the drawing starts. The flag is tested again
        // because a paint may have drawn the plot in the meantime, and with this window as the
        // timer's context nothing runs once it is destroyed.
        QTimer::singleShot(0, this, [this] {
            if (m_drawPending) DrawXYPlots();
        });
    }
}

void frmXYPlot::DrawXYPlots() {
    if (!picGraph->isVisible()) {
        m_drawPending = true;
        return;
    }
    // Cleared before the drawing starts, so a paint event that arrives meanwhile does not make
    // eventFilter begin a second draw.
    m_drawPending = false;
    platform::ui::BusyCursor busy;
    m_plot->DrawXYPlots();
    // Titles and read-outs are fetched after the engine has drawn, so they belong to the plot now
    // on the surface.
    m_panes->showTitles(m_plot->titles());
    showReadOuts();
}

void frmXYPlot::RedrawAxisLabels() {
    // A window out of sight draws whole when it is next painted.
    if (!picGraph->isVisible()) return;
    m_plot->redrawAxisLabels();
    m_panes->showTitles(m_plot->titles());
    picGraph->update();
}

void frmXYPlot::showReadOuts() {
    picGraph->update();
    const XYReadOuts& readOuts = m_plot->readOuts();
    for (std::size_t i = 0; i < lblData.size(); ++i) {
        const QString text = QString::fromStdString(readOuts.Values[i]);
        // This runs on each mouse move over the plot, so a label whose text has not changed is not
        // set again.
        if (lblData[i]->text() != text) lblData[i]->setText(text);
        setTextColour(lblData[i], readOuts.Colour);
    }
}

bool frmXYPlot::eventFilter(QObject* watched, QEvent* event) {
    // A pending draw is done before the paint goes on to the picture, so the surface is already up
    // to date when it is shown.
    if (watched == picGraph && event->type() == QEvent::Paint && m_drawPending) DrawXYPlots();
    if (watched == picGraph &&
        plot::ui::handleChannelDrop(event, [this](const std::string& tag) { m_plot->DragDrop(tag); }))
        return true;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Each key press on a filtered child ends here, whether it is an arrow or not, so Tab does
        // not move the focus on from these widgets.
        m_plot->KeyDown(graphKeyOf(key->key()), platform::ui::shiftStateOf(key->modifiers()));
        showReadOuts();
        return true;
    }
    if (watched != picGraph && barMouse(watched, event)) return true;
    return QWidget::eventFilter(watched, event);
}

// Mouse events on the bars are consumed even when nothing has to be redrawn; only a release leads
// to a new drawing. Events for other widgets return false and take the normal path.
bool frmXYPlot::barMouse(QObject* watched, QEvent* event) {
    const bool bar = watched == picSplit || watched == picAxis[0] || watched == picAxis[1];
    if (!bar || !plot::ui::isMouseButtonEvent(event)) return false;
    if (m_panes->barEvent(watched, event, m_plot->context()) == plot::BarStep::Released) {
        // The window was laid out from the divider: the full redraw follows.
        if (watched == picSplit && dividerChanged) dividerChanged(m_panes->hDivider());
        DrawXYPlots();
    }
    return true;
}

}  // namespace analysis::xy3d::ui

#include "moc_frmXYPlot.cpp"
