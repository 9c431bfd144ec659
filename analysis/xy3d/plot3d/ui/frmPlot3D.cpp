/*
 * Builds the 3D plot window from a drawing surface, a splitter and a read-out panel, and passes
 * the surface's mouse, key and resize signals to a Plot3D engine that draws on that surface. Full
 * and light redraws both end in showDrawing, which takes over the engine's caption and asks Qt for
 * a repaint. A full redraw requested while the picture is hidden is only noted in m_drawPending,
 * then made shortly after the show event or at the picture's first paint, whichever comes first.
 */
#include "analysis/xy3d/plot3d/ui/frmPlot3D.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "platform/ui/colour.h"
#include "platform/ui/twips.h"

namespace analysis::plot3d {

namespace {

// Row i of the read-out has its caption at 120 + 550i and its value at 360 + 550i: 120 and 360,
// 670 and 910, 1220 and 1460. The constructor makes row 0 and LoadDataLabels the other two.
constexpr int kLabelSpacing = 550;
constexpr int kChannelTop = 120;
constexpr int kDataTop = 360;

}  // namespace

frmPlot3D::frmPlot3D(plot::PlotContext context, plot::AxisStepCalls axisSteps, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmPlot3D"));
    setProperty("Tag", QStringLiteral("16"));
    picGraph = new platform::ui::SurfaceView(this);
    picGraph->setObjectName(QStringLiteral("picGraph"));
    picGraph->surface().setBackColor(context.globals.GraphBackColor);
    picSplit = new QWidget(this);
    picSplit->setObjectName(QStringLiteral("picSplit"));
    picNumeric = new QWidget(this);
    picNumeric->setObjectName(QStringLiteral("picNumeric"));
    picNumeric->setAutoFillBackground(true);
    QPalette palette = picNumeric->palette();
    palette.setColor(QPalette::Window, platform::ui::toQColor(context.globals.GraphBackColor));
    palette.setColor(QPalette::WindowText, platform::ui::toQColor(context.globals.GraphForeColor));
    picNumeric->setPalette(palette);
    lblChannel.push_back(
        plot::ui::makePanelLabel(picNumeric, QStringLiteral("lblChannel_0"), kChannelTop, 420, 210));
    lblData.push_back(plot::ui::makePanelLabel(picNumeric, QStringLiteral("lblData_0"), kDataTop, 1275, 240));
    // The engine draws on picGraph's surface, so the view has to exist first; the handlers
    // connected below use the engine.
    m_plot = std::make_unique<Plot3D>(context, picGraph->surface(), std::move(axisSteps));

    connect(picGraph, &platform::ui::SurfaceView::mouseMove, this,
            [this](int button, int, double x, double y) {
                // Both angles are packed into one number, so one comparison after the move shows a
                // turn or a tilt: X 10 and Y 20 give 1020, a tilt to 21 gives 1021. A move that
                // only changes the cursor causes no repaint.
                const int before = m_plot->XAngle * 100 + m_plot->YAngle;
                m_plot->MouseMove(button, x, y);
                if (m_plot->pointer() == Pointer::SizeAll) {
                    setCursor(Qt::SizeAllCursor);
                } else {
                    unsetCursor();
                }
                if (m_plot->XAngle * 100 + m_plot->YAngle != before) showDrawing();
            });
    connect(picGraph, &platform::ui::SurfaceView::mouseUp, this, [this](int button, int, double x, double) {
        // MouseUp comes first in the condition because the engine must see each release, even when
        // no menu callback is set; calling an empty std::function would throw.
        if (m_plot->MouseUp(button, x) && showMenu) showMenu();
    });
    connect(picGraph, &platform::ui::SurfaceView::keyDown, this, [this](int key, int) {
        m_plot->KeyDown(plot::ui::arrowKeyOf(key));
        showDrawing();
    });
    connect(picGraph, &platform::ui::SurfaceView::resized, this, [this] {
        if (!isMinimized()) Draw3DPlot();
    });
    picGraph->installEventFilter(this);
    picSplit->installEventFilter(this);
    m_panes = std::make_unique<plot::ui::GraphPanes>(*this, *picGraph, *picNumeric, *picSplit);
    LoadDataLabels();
    m_plot->Load();
}

// Call it once, after label 0 exists: it appends to the lists, and the caption loop runs over the
// whole list with only three captions to give.
void frmPlot3D::LoadDataLabels() {
    for (int i = 1; i <= 2; ++i) {
        lblChannel.push_back(plot::ui::makePanelLabel(picNumeric, QStringLiteral("lblChannel_%1").arg(i),
                                                      kChannelTop + i * kLabelSpacing, 420, 210));
        lblData.push_back(plot::ui::makePanelLabel(picNumeric, QStringLiteral("lblData_%1").arg(i),
                                                   kDataTop + i * kLabelSpacing, 1275, 240));
    }
    const QString captions[] = {QStringLiteral("X - Data"), QStringLiteral("Y - Data"),
                                QStringLiteral("Z - Data")};
    for (std::size_t i = 0; i < lblChannel.size(); ++i) {
        lblChannel[i]->setText(captions[i]);
        lblChannel[i]->resize(std::max(lblChannel[i]->width(), lblChannel[i]->sizeHint().width()),
                              lblChannel[i]->height());
    }
}

void frmPlot3D::setHDivider(float divider) {
    if (m_panes->setHDivider(divider)) Draw3DPlot();  // else the picture's resize redrew it
}

void frmPlot3D::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized()) return;
    m_panes->layOut();  // the picture redraws as it takes its new size
}

void frmPlot3D::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_drawPending) {
        QTimer::singleShot(0, this, [this] {
            // The flag is tested again because a paint may have made the drawing before this timer
            // fired.
            if (m_drawPending) Draw3DPlot();
        });
    }
}

void frmPlot3D::Draw3DPlot() {
    if (!picGraph->isVisible()) {
        m_drawPending = true;
        return;
    }
    // Cleared before drawing, so the paint that follows does not start another full redraw from
    // eventFilter.
    m_drawPending = false;
    m_plot->Draw3DPlot();
    showDrawing();
}

void frmPlot3D::Refresh3DPlot() {
    m_plot->Refresh3DPlot();
    showDrawing();
}

void frmPlot3D::showDrawing() {
    if (!m_plot->caption().empty()) setWindowTitle(QString::fromStdString(m_plot->caption()));
    picGraph->update();
}

bool frmPlot3D::eventFilter(QObject* watched, QEvent* event) {
    // Draws ahead of the paint and then lets the event through, so the picture's first paint
    // already shows the plot.
    if (watched == picGraph && event->type() == QEvent::Paint && m_drawPending) Draw3DPlot();
    if (watched != picSplit) return QWidget::eventFilter(watched, event);
    const plot::BarStep step = m_panes->splitterEvent(event);
    if (step == plot::BarStep::Released) {
        if (dividerChanged) dividerChanged(m_panes->hDivider());
        Draw3DPlot();
    }
    return plot::ui::isMouseButtonEvent(event);
}

}  // namespace analysis::plot3d

#include "moc_frmPlot3D.cpp"
