/*
 * Paints a car's telemetry frames as a white table of texts, one column per frame under its
 * number. ShowPackets makes the texts and asks for a repaint; painting reads only those, so a
 * changed record shows after ShowPackets runs again.
 */
#include "config/features/ui/frmPackets.h"

#include <QPainter>

#include "config/features/ecu_interface.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::px;
using shared::ui::qs;

// The record is held by reference and must outlive the window.
frmPackets::frmPackets(const shared::CarConfig& record, QWidget* parent) : QDialog(parent), m_record(record) {
    setObjectName("frmPackets");
    setWindowTitle("Packet Structure");
    setFixedSize(px(13470), px(5310));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    ShowPackets();
}

void frmPackets::ShowPackets() {
    m_texts = packetTexts(m_record);
    update();
}

QString frmPackets::entryText(int frame, int entry) const {
    return qs(m_texts[static_cast<std::size_t>(frame)][static_cast<std::size_t>(entry)]);
}

void frmPackets::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    const int ascent = painter.fontMetrics().ascent();
    for (int i = 0; i < 32; ++i) {
        painter.drawText(px(400 * i), ascent, QString::number(i));
        // Text is drawn from its baseline, hence the added ascent: entry 0 starts at 400, entry 15
        // at 4150.
        for (int j = 0; j < 16; ++j)
            painter.drawText(px(400 * i), px(400 + 250 * j) + ascent, entryText(i, j));
    }
}

}  // namespace config::features::ui

#include "moc_frmPackets.cpp"
