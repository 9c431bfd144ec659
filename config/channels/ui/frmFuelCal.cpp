#include "config/channels/ui/frmFuelCal.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace config::channels::ui {

using shared::ui::captionFor;
using shared::ui::namedControl;
using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

frmFuelCal::frmFuelCal(shared::ui::ChannelContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("frmFuelCal");
    setWindowTitle(QString("Fuel Calibration (%1)").arg(ctx.currentCar));
    setFixedSize(shared::ui::px(6900), shared::ui::px(3900));
    cboFuel = namedControl<QComboBox>(this, "cboFuel", 120, 300, 4000, 315);
    captionFor(cboFuel, "&Fuel Channel :", 120, 60, 2400, 240);
    auto* total = new QGroupBox("Total", this);
    place(total, 120, 780, 3000, 2000);
    auto* tank = new QGroupBox("Tank", this);
    place(tank, 3240, 780, 3500, 2000);
    auto box = [this](QWidget* parent, const char* name, const char* label, int top, const char* tip,
                      int width = 1300) {
        auto* e = namedControl<QLineEdit>(parent, name, 1950, top, width, 285);
        e->setToolTip(tip);
        captionFor(e, label, 120, top, 1800, 285);
        e->installEventFilter(this);
        return e;
    };
    txtTotalFuel = box(total, "txtTotalFuel", "&Total Allocated :", 300, "Fuel Allocated", 930);
    optUp = new QRadioButton("Count &Up", total);
    optUp->setObjectName("optCount(0)");
    place(optUp, 120, 800, 1800, 285);
    optDown = new QRadioButton("&Down", total);
    optDown->setObjectName("optCount(1)");
    place(optDown, 120, 1200, 1800, 285);
    txtTank = box(tank, "txtTank", "&Fuel Tank Size :", 300, "Tank Size");
    txtGals = box(tank, "txtGals", "&Units/Segment :", 700, "");
    txtCorrection = box(tank, "txtCorrection", "&Correction :", 1100, "Fuel Correction");
    txtCal = box(tank, "txtCal", "&Pulse Calibration ", 1500, "Pulse Calibration");
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    place(ok, 4240, 3000, 1200, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 5540, 3000, 1200, 375);

    m_fields = loadFuelFields(*ctx.record, *ctx.car, ctx.accessLevel);
    txtTotalFuel->setText(qs(m_fields.Total));
    txtTank->setText(qs(m_fields.Tank));
    txtGals->setText(qs(m_fields.PerSegment));
    txtCorrection->setText(qs(m_fields.Correction));
    txtCal->setText(qs(m_fields.PulseCalibration));
    for (const auto& item : m_fields.Channels) cboFuel->addItem(qs(item.Text), item.Data);
    cboFuel->setCurrentIndex(m_fields.ChannelItem);
    txtCal->setEnabled(pulseCalibrationEnabled(ctx.record->FuelChannel));
    (m_fields.CountUp ? optUp : optDown)->setChecked(true);
    m_edited.watch(txtTotalFuel, txtTank, txtGals, txtCorrection, txtCal, cboFuel, optUp, optDown);
    connect(cboFuel, &QComboBox::activated, this, [this](int index) {
        txtCal->setEnabled(
            pulseCalibrationEnabled(static_cast<std::int16_t>(cboFuel->itemData(index).toInt())));
    });
    connect(ok, &QPushButton::clicked, this, &frmFuelCal::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmFuelCal::leaveQuantity(QLineEdit* box) {
    // A box left as it opened keeps its text: it stands for the stored value, which may be finer.
    if (!m_edited.edited(box)) return;
    if (box == txtCorrection) {
        box->setText(qs(correctionOnLeave(ss(box->text()))));
        return;
    }
    const FuelEntry e = fuelQuantityOnLeave(ss(box->text()));
    box->setText(qs(e.Text));
    if (e.Negative) {
        platform::ui::msgBox(qs(kFuelNegativeText), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(kFuelTitle));
    }
}

bool frmFuelCal::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        (watched == txtTotalFuel || watched == txtTank || watched == txtGals || watched == txtCorrection)) {
        leaveQuantity(static_cast<QLineEdit*>(watched));
    }
    return QDialog::eventFilter(watched, event);
}

void frmFuelCal::cmdOK_Click() {
    for (QLineEdit* box : {txtTotalFuel, txtTank, txtGals}) {
        if (box->hasFocus()) leaveQuantity(box);
    }
    FuelChoice c;
    c.Total = m_edited.text(txtTotalFuel);
    c.Tank = m_edited.text(txtTank);
    c.PerSegment = m_edited.text(txtGals);
    c.Correction = m_edited.text(txtCorrection);
    c.PulseCalibration = m_edited.text(txtCal);
    const int item = cboFuel->currentIndex();
    if (m_edited.edited(cboFuel) && item >= 0 && static_cast<std::size_t>(item) < m_fields.Channels.size())
        c.Channel = m_fields.Channels[static_cast<std::size_t>(item)].Data;
    if (m_edited.edited(optUp) || m_edited.edited(optDown)) c.CountUp = optUp->isChecked();
    storeFuelFields(*m_ctx.record, c);
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::channels::ui

#include "moc_frmFuelCal.cpp"
