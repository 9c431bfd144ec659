/*
 * Shows the memory report in a dialog whose drawing surface fills the client area, with one
 * heading label per column laid over it. Drawing is driven by the view's resized signal, which
 * calls PartitionMemory; that draws from the rows moved in by the constructor.
 */
#include "analysis/mainwindow/ui/frmMemory.h"

#include <utility>

#include <QLabel>
#include <QVBoxLayout>

#include "platform/ui/surface_view.h"
#include "platform/ui/twips.h"

namespace analysis::mainwindow::ui {

using platform::ui::twipsToPixels;

namespace {

constexpr int kClientWidth = 9675;
constexpr int kClientHeight = 4950;
constexpr int kHeadingTop = 240;
constexpr int kHeadingHeight = 255;
// Twips, in the column order of kMemoryColumnLefts. If kMemoryColumns grew without a new entry
// here, the missing width would be 0 and not a compile error.
constexpr std::array<int, kMemoryColumns> kHeadingWidths{615, 2055, 855, 855, 855, 855, 855, 855};

}  // namespace

frmMemory::frmMemory(std::vector<MemoryReportRow> rows, QWidget* parent)
    : QDialog(parent), m_rows(std::move(rows)) {
    setObjectName("frmMemory");
    setWindowTitle("Memory");
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m_view = new platform::ui::SurfaceView(this);
    m_view->surface().setBackColor(platform::ui::kWhite);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    for (int i = 0; i < kMemoryColumns; ++i) {
        // The labels are children of the view, so they lie above the drawn surface and are
        // destroyed with it.
        auto* label = new QLabel(kMemoryHeadings[static_cast<std::size_t>(i)], m_view);
        label->setObjectName(QString("Label1(%1)").arg(i));
        label->setAutoFillBackground(true);
        QPalette white = label->palette();
        white.setColor(QPalette::Window, Qt::white);
        label->setPalette(white);
        label->setGeometry(
            twipsToPixels(kMemoryColumnLefts[static_cast<std::size_t>(i)]), twipsToPixels(kHeadingTop),
            twipsToPixels(kHeadingWidths[static_cast<std::size_t>(i)]), twipsToPixels(kHeadingHeight));
        Label1[static_cast<std::size_t>(i)] = label;
    }
    // Connected before the resize below, so that a size change it causes already reaches the
    // drawing.
    connect(m_view, &platform::ui::SurfaceView::resized, this, &frmMemory::PartitionMemory);
    resize(twipsToPixels(kClientWidth), twipsToPixels(kClientHeight));
}

platform::ui::DrawSurface& frmMemory::surface() { return m_view->surface(); }

void frmMemory::PartitionMemory() { DrawMemoryReport(m_view->surface(), m_rows); }

}  // namespace analysis::mainwindow::ui

#include "moc_frmMemory.cpp"
