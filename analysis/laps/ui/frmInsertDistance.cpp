/*
 * Asks for a distance and turns it into a time with the timeAt function that the caller supplies,
 * so the dialog itself knows nothing of outings or channels. OK converts the typed text through
 * timeAtTypedDistance and closes the dialog only when a time results. The caller runs the dialog
 * and then reads lapTime().
 */
#include "analysis/laps/ui/frmInsertDistance.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/laps/beacon_edit.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace analysis::laps::ui {

using shared::ui::namedControl;
using shared::ui::place;

frmInsertDistance::frmInsertDistance(std::int32_t trackLength, std::function<float(float)> timeAt,
                                     QWidget* parent)
    : QDialog(parent), m_timeAt(std::move(timeAt)) {
    setObjectName("frmInsertDistance");
    setWindowTitle(kInsertBeaconTitle);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(4530), shared::ui::px(2325));
    auto* Frame1 = namedControl<QGroupBox>(this, "Frame1", 240, 240, 4095, 1335);
    Frame1->setTitle("Insert Beacon");
    Frame1->setStyleSheet("QGroupBox { color: palette(highlight); }");
    auto* Label2 = namedControl<QLabel>(Frame1, "Label2", 240, 360, 3615, 375);
    Label2->setText("Enter the lap distance to insert a beacon.");
    txtDistance = namedControl<QLineEdit>(Frame1, "txtDistance", 1920, 840, 1935, 285);
    shared::ui::captionFor(txtDistance, "Distance :", 240, 840, 855, 255)->setObjectName("Label1");
    auto* cmdOK = namedControl<QPushButton>(this, "cmdOK", 2040, 1800, 1095, 375);
    cmdOK->setText("OK");
    auto* cmdCancel = namedControl<QPushButton>(this, "cmdCancel", 3240, 1800, 1095, 375);
    cmdCancel->setText("Cancel");
    // No default button: Enter does not close the dialog.
    for (QPushButton* b : {cmdOK, cmdCancel}) b->setAutoDefault(false);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, txtDistance);
    connect(cmdOK, &QPushButton::clicked, this, &frmInsertDistance::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInsertDistance::reject);
    // The proposed distance is selected whole, so that typing replaces it instead of adding digits
    // to it.
    txtDistance->setText(QString::number(trackLength));
    shared::ui::selectWhole(txtDistance);
    txtDistance->setFocus();
}

void frmInsertDistance::cmdOK_Click() {
    // m_time is overwritten at each OK. A failed try therefore leaves it empty, and a Cancel after
    // that still gives the caller no time. A try that succeeds closes the dialog at once, so a
    // time cannot linger behind a later Cancel.
    m_time = timeAtTypedDistance(shared::ui::ss(txtDistance->text()), m_timeAt);
    if (!m_time) {
        // The dialog stays open for another distance.
        platform::ui::msgBox(kNoLaptimeText, platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                             kInsertBeaconTitle);
        return;
    }
    accept();
}

}  // namespace analysis::laps::ui

#include "moc_frmInsertDistance.cpp"
