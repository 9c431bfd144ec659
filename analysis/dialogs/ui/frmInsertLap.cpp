/*
 * Asks for a lap time in a box prefilled with the time passed in. The text goes through
 * lapTimeText on the way in and lapTimeOf on the way out, and m_time is written only by OK.
 */
#include "analysis/dialogs/ui/frmInsertLap.h"

#include "analysis/dialogs/lap_time_entry.h"
#include "analysis/dialogs/ui/form_parts.h"

namespace analysis::dialogs::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

frmInsertLap::frmInsertLap(float timeMs, QWidget* parent) : QDialog(parent) {
    setObjectName("frmInsertLap");
    setWindowTitle("Insert Beacon");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(5400), shared::ui::px(1800));
    auto* Frame1 = frame(this, "Insert Beacon", 120, 60, 3900, 1560);
    txtLaptime = labelledBox(Frame1, "txtLaptime", "Laptime :", 300, 1800);
    auto* Label2 = new QLabel("Enter the new laptime using the format (00:00.000)", Frame1);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    place(Label2, 120, 760, 3600, 600);
    auto [cmdOK, cmdCancel] = okCancel(this, 4160, 160, false);
    connect(cmdOK, &QPushButton::clicked, this, &frmInsertLap::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInsertLap::reject);
    txtLaptime->setText(qs(lapTimeText(timeMs)));
    shared::ui::selectWhole(txtLaptime);
    txtLaptime->setFocus();
}

void frmInsertLap::cmdOK_Click() {
    // Parsed before accept, because enterLapTime reads m_time as soon as exec returns.
    m_time = lapTimeOf(ss(txtLaptime->text()));
    accept();
}

std::optional<float> enterLapTime(float timeMs, QWidget* parent) {
    frmInsertLap dialog(timeMs, parent);
    // The result of exec is not needed: Cancel, Escape and the close box leave m_time empty.
    dialog.exec();
    return dialog.lapTime();
}

}  // namespace analysis::dialogs::ui

#include "moc_frmInsertLap.cpp"
