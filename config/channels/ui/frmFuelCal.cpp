/*
 * Builds the fuel settings dialog and moves its values between the car record and the controls.
 * fill() loads the record into m_fields and from there into the controls, once at construction and
 * again through m_followed.refill when the car file has been followed. m_followed knows which
 * controls the user touched, and cmdOK_Click passes on those alone, so an untouched one reaches
 * storeFuelFields as an empty optional. The combo box mirrors m_fields.Channels item for item, and
 * OK relies on that to turn the selection back into a channel.
 */
#include "config/channels/ui/frmFuelCal.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "config/channels/ui/car_file_box.h"
#include "platform/ui/message_box.h"
#include "shared/ui/file_follow.h"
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
    // Label at 120 and box at 1950, in the same units as the group's own width. The default box
    // ends at 1950 + 1300 = 3250, inside the 3500 wide Tank group but beyond the 3000 wide Total
    // group, which is why the total box passes 930 and ends at 2880.
    auto box = [this](QWidget* parent, const char* name, const char* label, int top, const char* tip,
                      int width = 1300) {
        auto* e = namedControl<QLineEdit>(parent, name, 1950, top, width, 285);
        e->setToolTip(tip);
        captionFor(e, label, 120, top, 1800, 285);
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

    // The controls are filled before they are watched, so watching starts from the loaded values.
    fill();
    for (QLineEdit* e : {txtTotalFuel, txtTank, txtGals, txtCorrection, txtCal}) shared::ui::selectWhole(e);
    m_followed.watch(txtTotalFuel, "fuel allocated");
    m_followed.watch(txtTank, "fuel tank size");
    m_followed.watch(txtGals, "units per segment");
    m_followed.watch(txtCorrection, "fuel correction");
    m_followed.watch(txtCal, "fuel pulse calibration");
    m_followed.watch(cboFuel, "fuel channel");
    m_followed.watch(optUp, "count up");
    m_followed.watch(optDown, "count down");
    // A box left as it shows the stored value keeps it, which may be finer than its text.
    for (QLineEdit* box : {txtTotalFuel, txtTank, txtGals, txtCorrection})
        m_followed.leaveRule(box, [this, box] { leaveQuantity(box); });
    shared::ui::FileFollow::follows(this);
    // The context may come without a file follower; the dialog then keeps the values it loaded at
    // construction.
    if (ctx.follow)
        connect(ctx.follow, &shared::ui::FileFollow::followed, this,
                [this] { m_followed.refill([this] { fill(); }); });
    // activated is emitted for a choice by the user and not for setCurrentIndex, so fill() has to
    // set the enabled state of the pulse box itself.
    connect(cboFuel, &QComboBox::activated, this, [this](int index) {
        txtCal->setEnabled(
            pulseCalibrationEnabled(static_cast<std::int16_t>(cboFuel->itemData(index).toInt())));
    });
    connect(ok, &QPushButton::clicked, this, &frmFuelCal::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reloads every control from the record, whatever the user typed. After construction it must
// therefore run inside m_followed.refill, as the follow handler does it.
void frmFuelCal::fill() {
    m_fields = loadFuelFields(*m_ctx.record, *m_ctx.car, m_ctx.accessLevel);
    txtTotalFuel->setText(qs(m_fields.Total));
    txtTank->setText(qs(m_fields.Tank));
    txtGals->setText(qs(m_fields.PerSegment));
    txtCorrection->setText(qs(m_fields.Correction));
    txtCal->setText(qs(m_fields.PulseCalibration));
    // Emptied first because fill() runs more than once; otherwise each refill would append the
    // channels again and the items would no longer match m_fields.Channels.
    cboFuel->clear();
    for (const auto& item : m_fields.Channels) cboFuel->addItem(qs(item.Text), item.Data);
    cboFuel->setCurrentIndex(m_fields.ChannelItem);
    // With no item selected the index is -1, and the record's own fuel channel then decides
    // whether the pulse box is enabled.
    const int item = cboFuel->currentIndex();
    txtCal->setEnabled(pulseCalibrationEnabled(
        item >= 0 ? static_cast<std::int16_t>(cboFuel->itemData(item).toInt()) : m_ctx.record->FuelChannel));
    (m_fields.CountUp ? optUp : optDown)->setChecked(true);
}

// Keeps "not touched" apart from "emptied": an untouched box gives no value, while a box the user
// cleared gives an empty string, which counts as a value set.
std::optional<std::string> frmFuelCal::usersText(const QLineEdit* box) const {
    if (!m_followed.touched(box)) return std::nullopt;
    return ss(box->text());
}

// The correction has a rule of its own and ends there; the other quantities share
// fuelQuantityOnLeave, which also reports a negative entry.
void frmFuelCal::leaveQuantity(QLineEdit* box) {
    if (box == txtCorrection) {
        box->setText(qs(correctionOnLeave(ss(box->text()))));
        return;
    }
    const FuelEntry e = fuelQuantityOnLeave(ss(box->text()));
    // The corrected text is put in the box before the message opens, so the user sees the result
    // behind it.
    box->setText(qs(e.Text));
    if (e.Negative) {
        platform::ui::msgBox(qs(kFuelNegativeText), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(kFuelTitle));
    }
}

void frmFuelCal::cmdOK_Click() {
    // The values checked against the car file as it stands; one the user set that another program
    // changed since is asked about, naming both, and No leaves the window open as edited.
    if (m_ctx.follow) m_ctx.follow->followNow();
    const auto changed = m_followed.changedMeanwhile(carFileOf(m_ctx), carRecordOf(m_ctx));
    if (!shared::ui::FollowedControls::keepUsersValues(changed, std::string(kFuelTitle))) return;
    FuelChoice c;
    c.Total = usersText(txtTotalFuel);
    c.Tank = usersText(txtTank);
    c.PerSegment = usersText(txtGals);
    c.Correction = usersText(txtCorrection);
    c.PulseCalibration = usersText(txtCal);
    // The index is checked against m_fields.Channels before it is used, since -1 stands for no
    // selection; without a valid item the channel stays unset.
    const int item = cboFuel->currentIndex();
    if (m_followed.touched(cboFuel) && item >= 0 && static_cast<std::size_t>(item) < m_fields.Channels.size())
        c.Channel = m_fields.Channels[static_cast<std::size_t>(item)].Data;
    // The two buttons exclude each other within their group box, so a touch on either one sets the
    // direction, and the state of optUp alone tells which it is.
    if (m_followed.touched(optUp) || m_followed.touched(optDown)) c.CountUp = optUp->isChecked();
    storeFuelFields(*m_ctx.record, c);
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::channels::ui

#include "moc_frmFuelCal.cpp"
