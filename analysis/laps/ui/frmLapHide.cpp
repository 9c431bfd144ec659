/*
 * Shows one checkable row per lap and writes the ticks back to the outing as a whole. The
 * constructor fills the rows from hiddenLapLines and hiddenLaps, and the outing is not touched
 * again until cmdOK_Click() gathers the ticks. The OK button, a double click and the Enter key
 * caught by eventFilter() all end in that one method. The dialog keeps a reference to the outing,
 * which must outlive it.
 */
#include "analysis/laps/ui/frmLapHide.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "analysis/laps/lap_hiding.h"
#include "shared/ui/form_util.h"

namespace analysis::laps::ui {

using shared::ui::namedControl;
using shared::ui::qs;

frmLapHide::frmLapHide(core::OutingRecord& outing, const core::TrackState& track, QWidget* parent)
    : QDialog(parent), m_outing(outing) {
    setObjectName("frmLapHide");
    setWindowTitle("Hidden Laps");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(3420), shared::ui::px(4515));
    lstLaps = namedControl<QListWidget>(this, "lstLaps", 120, 360, 3135, 3435);
    shared::ui::captionFor(lstLaps, "&Available Laps :", 150, 120, 1695, 255)->setObjectName("lblLaps");
    auto* cmdOK = namedControl<QPushButton>(this, "cmdOK", 960, 3960, 1095, 375);
    cmdOK->setText("OK");
    auto* cmdCancel = namedControl<QPushButton>(this, "cmdCancel", 2160, 3960, 1095, 375);
    cmdCancel->setText("Cancel");
    // No default button: Enter acts only in the list, as OK.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    setTabOrder(lstLaps, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    // Lines and flags are matched by index. A lap beyond the end of the flags counts as not
    // hidden: with five lines and three flags, rows 3 and 4 start unticked.
    const std::vector<std::string> lines = hiddenLapLines(outing, track);
    const std::vector<bool> hidden = hiddenLaps(outing);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto* item = new QListWidgetItem(qs(lines[i]), lstLaps);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(i < hidden.size() && hidden[i] ? Qt::Checked : Qt::Unchecked);
    }
    if (outing.CurrentLap >= 0 && outing.CurrentLap < lstLaps->count())
        lstLaps->setCurrentRow(outing.CurrentLap);
    // The list gets key presses before the dialog does, so the filter sits on the list itself.
    // Returning true ends the handling of the key there.
    lstLaps->installEventFilter(this);
    connect(lstLaps, &QListWidget::itemDoubleClicked, this, &frmLapHide::cmdOK_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmLapHide::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    lstLaps->setFocus();
}

bool frmLapHide::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstLaps && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmLapHide::cmdOK_Click() {
    // One entry per row in row order, unticked rows included as false, so that an index in ticked
    // is the same lap index the constructor read.
    std::vector<bool> ticked;
    for (int i = 0; i < lstLaps->count(); ++i)
        ticked.push_back(lstLaps->item(i)->checkState() == Qt::Checked);
    SetHiddenLaps(m_outing, ticked);
    accept();
}

}  // namespace analysis::laps::ui

#include "moc_frmLapHide.cpp"
