/*
 * Shifts the beacons of the current outing by a typed time or distance. The radio pair decides
 * both the unit shown and the path OK takes: cmdOK_Click() goes to ShiftTime() or ShiftDistance(),
 * each of which first computes a shift, then applies it, and accepts the dialog last. A failure at
 * any of these steps shows its message and leaves the dialog open. A shift by distance also
 * reports its offset back through the caller's variable.
 */
#include "analysis/laps/ui/frmShiftBeacon.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "analysis/core/record_access.h"
#include "analysis/laps/beacon_shift.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/message_box.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace analysis::laps::ui {
namespace {

using shared::ui::namedControl;
using shared::ui::qs;
using shared::ui::ss;

void warn(const std::string& text) {
    platform::ui::msgBox(qs(text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                         kShiftBeaconTitle);
}

QLabel* label(QWidget* parent, const char* name, const char* caption, int left, int top, int width) {
    auto* l = namedControl<QLabel>(parent, name, left, top, width, 255);
    l->setText(caption);
    return l;
}

}  // namespace

// beaconOffset is held by reference and written after a distance shift, so the caller's variable
// has to outlive the dialog.
frmShiftBeacon::frmShiftBeacon(core::AnalysisSession& session, float& beaconOffset, QWidget* parent)
    : QDialog(parent), m_session(session), m_beaconOffset(beaconOffset) {
    setObjectName("frmShiftBeacon");
    setWindowTitle("Shift Beacons");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(3945), shared::ui::px(3675));
    auto* method = namedControl<QGroupBox>(this, "Frame2", 240, 240, 3495, 1095);
    method->setTitle("Method");
    optTime = namedControl<QRadioButton>(method, "optShift(0)", 240, 240, 2415, 375);
    optTime->setText("Shift by Time (secs)");
    optDistance = namedControl<QRadioButton>(method, "optShift(1)", 240, 600, 2415, 375);
    optDistance->setText("Shift by Distance");
    auto* values = namedControl<QGroupBox>(this, "Frame1", 240, 1560, 3495, 1335);
    values->setTitle("Shift");
    txtOffset = namedControl<QLineEdit>(values, "txtOffset", 2280, 360, 855, 285);
    lblOffset = shared::ui::captionFor(txtOffset, "&Current Offset :", 240, 375, 1335, 255);
    lblOffset->setObjectName("lblOffset");
    txtShift = namedControl<QLineEdit>(values, "txtShift", 2280, 795, 855, 285);
    shared::ui::captionFor(txtShift, "&Shift Beacons :", 240, 825, 1095, 255)->setObjectName("lblShift");
    lblUnits = label(values, "lblUnits", "", 1560, 825, 615);
    auto* cmdOK = namedControl<QPushButton>(this, "cmdOK", 1440, 3120, 1095, 375);
    cmdOK->setText("OK");
    auto* cmdCancel = namedControl<QPushButton>(this, "cmdCancel", 2640, 3120, 1095, 375);
    cmdCancel->setText("Cancel");
    // No default button: Enter shifts nothing.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    // The current offset is for display: disabled, and kept out of the focus chain so that Tab
    // passes it by.
    txtOffset->setEnabled(false);
    txtOffset->setFocusPolicy(Qt::NoFocus);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, txtShift);
    setTabOrder(txtShift, optTime);
    setTabOrder(optTime, optDistance);

    txtOffset->setText(qs(platform::trimLeft(shared::FormatValue(beaconOffset))));
    txtShift->setText(qs(platform::trimLeft(shared::FormatValue(0.0f))));
    shared::ui::selectWhole(txtShift);
    // One connection covers both buttons. Radio buttons with the same parent exclude each other,
    // so choosing either of them toggles optTime.
    connect(optTime, &QRadioButton::toggled, this, &frmShiftBeacon::optShift_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmShiftBeacon::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    optTime->setChecked(true);
    optShift_Click();
    cmdOK->setFocus();
}

// The lowest bit of UnitsFlag means metres. Without a current outing the answer is false, and the
// unit label then shows feet.
bool frmShiftBeacon::inMetres() const {
    const core::OutingRecord* o = core::outingAt(m_session.currentFolder(), m_session.CurrentOuting);
    return o && (o->UnitsFlag & 1) != 0;
}

void frmShiftBeacon::optShift_Click() {
    const bool byTime = optTime->isChecked();
    lblUnits->setText(byTime ? "(secs)" : inMetres() ? "(mtrs)" : "(feet)");
    // The stored offset is a distance, so its caption is greyed while shifting by time.
    lblOffset->setEnabled(!byTime);
}

void frmShiftBeacon::cmdOK_Click() {
    if (optTime->isChecked()) {
        ShiftTime();
    } else {
        ShiftDistance();
    }
}

void frmShiftBeacon::ShiftTime() {
    core::OutingRecord* o = core::outingAt(m_session.currentFolder(), m_session.CurrentOuting);
    if (!o) return warn(kShiftErrorText);
    // laps:: reaches the free function, since a plain ShiftTime would name this method. The typed
    // number is handed over in seconds, unconverted: "1.5" goes in as 1.5.
    const auto shift = laps::ShiftTime(*o, static_cast<float>(platform::Val(ss(txtShift->text()))));
    if (!shift) return warn(shift.message());
    if (auto applied = ApplyBeaconShift(*o, *shift); !applied) return warn(applied.message());
    accept();
}

void frmShiftBeacon::ShiftDistance() {
    const float distance = static_cast<float>(platform::Val(ss(txtShift->text())));
    // Computing the shift is kept apart from applying it, so an error found at this stage is
    // reported before ApplyBeaconShift has been called.
    const auto shift = laps::ShiftDistance(m_session.currentFolder(), m_session.CurrentOuting, distance);
    if (!shift) return warn(shift.message());
    core::OutingRecord* o = core::outingAt(m_session.currentFolder(), m_session.CurrentOuting);
    if (!o) return warn(kShiftErrorText);
    if (auto applied = ApplyBeaconShift(*o, *shift); !applied) return warn(applied.message());
    // Comes after the shift has been applied, so a failed attempt leaves the caller's offset at
    // its old value. A result without ByDistance leaves it alone too.
    if (shift->ByDistance) m_beaconOffset = shift->Distance;
    // Laps that could not be moved are reported, but the rest of the shift stands and the dialog
    // still closes as accepted.
    if (const std::string unmoved = unmovedLapsText(*o, *shift); !unmoved.empty()) warn(unmoved);
    accept();
}

}  // namespace analysis::laps::ui

#include "moc_frmShiftBeacon.cpp"
