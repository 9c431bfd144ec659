/*
 * Turns one channel's value at the cursor into a column of lit or unlit lamps below a button.
 * LoadDataLabels builds the lamps from the current folder's bit definitions and stores each lamp's
 * bit number in its "Tag" property; DrawIndicators later reads that tag back to pick the bit out
 * of the channel's word. New lamps are not lit by the build itself, so a DrawIndicators call has
 * to follow it. Mouse events on the lamps come in through an event filter and leave through the
 * callbacks given at construction.
 */
#include "analysis/dash/ui/frmBitIndicator.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>

#include "analysis/dash/indicator_bits.h"
#include "platform/core/cp1252.h"
#include "shared/ui/form_util.h"
#include "shared/ui/gauges.h"

namespace analysis::dash {

using shared::ui::px;
using shared::ui::qs;

namespace {

// Lamps stack from here without a gap: the third one has its top at 360 + 2 * 375 = 1110.
constexpr int kLampTop = 360;
constexpr int kLampWidth = 1575;
constexpr int kLampHeight = 375;
// The lamps and the button are this much narrower than the window.
constexpr int kBorderTwips = 125;

}  // namespace

frmBitIndicator::frmBitIndicator(core::AnalysisSession& session, BitIndicatorCalls calls, QWidget* parent)
    : QWidget(parent), m_session(session), m_calls(std::move(calls)) {
    setObjectName("frmBitIndicator");
    setWindowTitle(QString());
    resize(px(kLampWidth + kBorderTwips), px(6000));
    cmdChannel = shared::ui::namedControl<QPushButton>(this, "cmdChannel", 0, 0, kLampWidth, 375);
    cmdChannel->setText("Channel");
    connect(cmdChannel, &QPushButton::clicked, this, [this] { cmdChannel_Click(); });
    // The button must exist by now, as the lamps take their width from it.
    LoadDataLabels();
}

void frmBitIndicator::LoadDataLabels() {
    // Deleting a lamp also takes it out of the window's children; the list is cleared at once so
    // that no dangling pointer stays in it.
    for (auto* lamp : ioIndicator) delete lamp;
    ioIndicator.clear();
    const auto& bits = m_session.currentFolder().Options.Indicators;
    int top = kLampTop;
    for (int bit : indicatorLampBits(bits)) {
        const core::BitIndicatorEntry& entry = bits[static_cast<std::size_t>(bit)];
        auto* lamp = new shared::ui::LedRectangle(this);
        // The name counts lamps while the tag holds the bit: with lamps for bits 3 and 7,
        // ioIndicator(1) has tag 7.
        lamp->setObjectName(QString("ioIndicator(%1)").arg(ioIndicator.size()));
        lamp->setProperty("Tag", QString::number(bit));
        lamp->setGeometry(0, px(top), cmdChannel->width(), px(kLampHeight));
        lamp->setLabel(std::string(platform::trimRight(entry.Name)));
        lamp->setActiveColor(entry.OnColor);
        lamp->setInactiveColor(entry.OffColor);
        // Without tracking, Qt reports moves only while a button is held, and MouseOver would miss
        // plain hovering.
        lamp->setMouseTracking(true);
        lamp->installEventFilter(this);
        lamp->show();
        ioIndicator.push_back(lamp);
        top += kLampHeight;
    }
}

void frmBitIndicator::DrawIndicators() {
    const IndicatorReading reading = ReadIndicator(m_session);
    cmdChannel->setText(qs(reading.Caption));
    // With no value to show, the caption is already new but the lamps keep their last state.
    if (!reading.Word) return;
    for (auto* lamp : ioIndicator) {
        bool known = false;
        const int bit = lamp->property("Tag").toString().toInt(&known);
        if (!known) return;
        lamp->setActive(indicatorBitOn(*reading.Word, bit));
    }
}

void frmBitIndicator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The window's inner width stands for its outer width less the border the lamps keep.
    const int lampWidth = std::max(1, width());
    cmdChannel->resize(lampWidth, cmdChannel->height());
    for (auto* lamp : ioIndicator) lamp->resize(lampWidth, lamp->height());
}

bool frmBitIndicator::eventFilter(QObject* watched, QEvent* event) {
    if (dynamic_cast<shared::ui::LedRectangle*>(watched)) {
        if (event->type() == QEvent::MouseMove && m_calls.MouseOver) m_calls.MouseOver();
        // The menu opens as the button is released, as the graph windows open theirs.
        if (event->type() == QEvent::MouseButtonRelease && m_calls.ShowMenu) {
            m_calls.ShowMenu(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            // The release ends here and does not reach the lamp; moves are passed on.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmBitIndicator::cmdChannel_Click() {
    if (m_calls.ChannelButton) m_calls.ChannelButton();
}

}  // namespace analysis::dash

#include "moc_frmBitIndicator.cpp"
