/*
 * Builds the Group Laps dialog from the current folder's settings and turns its two inputs into a
 * LapGrouping when OK is clicked. The constructor notes whether the folder was showing Entire
 * Outing, and the click sends that along with the box's new state, so that ApplyLapGrouping can
 * tell entering from leaving. Until then nothing is written to the folder.
 */
#include "analysis/laps/ui/frmGroupLaps.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/laps/lap_hiding.h"
#include "shared/ui/form_util.h"

namespace analysis::laps::ui {

using shared::ui::namedControl;
using shared::ui::ss;

frmGroupLaps::frmGroupLaps(const plot::PlotContext& context, QWidget* parent, Accept accept,
                           std::optional<std::int16_t> shownLaps)
    : QDialog(parent), m_context(context), m_accept(std::move(accept)) {
    setObjectName("frmGroupLaps");
    setWindowTitle("Group Laps");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(4920), shared::ui::px(1725));
    auto* frame = namedControl<QGroupBox>(this, "Frame1", 240, 240, 3135, 1215);
    frame->setTitle("Settings");
    txtLaps = namedControl<QLineEdit>(frame, "txtLaps", 2160, 300, 615, 285);
    shared::ui::captionFor(txtLaps, "&Number of Laps :", 360, 360, 1335, 255)->setObjectName("lblLaps");
    chkGlobal = namedControl<QCheckBox>(frame, "chkGlobal", 360, 765, 2295, 255);
    chkGlobal->setText("&Entire Outing");
    auto* cmdOK = namedControl<QPushButton>(this, "cmdOK", 3600, 360, 1095, 375);
    cmdOK->setText("OK");
    auto* cmdCancel = namedControl<QPushButton>(this, "cmdCancel", 3600, 840, 1095, 375);
    cmdCancel->setText("Cancel");
    // Qt makes push buttons in a dialog auto-default, so Enter in the number box would otherwise
    // press one of them.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, chkGlobal);
    setTabOrder(chkGlobal, txtLaps);

    const core::FolderRecord& folder = context.folder();
    txtLaps->setText(QString::number(shownLaps.value_or(folder.Options.GroupLaps)));
    shared::ui::selectWhole(txtLaps);
    // Read once, on opening, because the check box may have changed by the time OK is clicked.
    m_wasEntireOuting = folder.LapsDisplayed == core::kEntireOuting;
    chkGlobal->setChecked(m_wasEntireOuting);
    connect(cmdOK, &QPushButton::clicked, this, &frmGroupLaps::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    cmdOK->setFocus();
}

void frmGroupLaps::cmdOK_Click() {
    LapGrouping grouping;
    // Any text gives a number from 1 to 255, so there is no input error to report.
    grouping.GroupLaps = groupLapsFromText(ss(txtLaps->text()));
    grouping.EntireOuting = chkGlobal->isChecked();
    grouping.WasEntireOuting = m_wasEntireOuting;
    // The accept step comes before the folder is touched, so a refusal leaves the folder as it was
    // and the typed values on screen.
    if (m_accept && !m_accept(grouping)) return;
    ApplyLapGrouping(m_context, grouping);
    accept();
}

}  // namespace analysis::laps::ui

#include "moc_frmGroupLaps.cpp"
