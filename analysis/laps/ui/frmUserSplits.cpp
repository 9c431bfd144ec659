/*
 * Shows the stored distances as text, corrects an edited box as the focus leaves it, and writes
 * back only on OK. The constructor fills the boxes from the caller's array and hands each to
 * m_edited, which calls txtDistance_LostFocus for an edited box. cmdOK_Click gathers the edited
 * texts, merges them over the stored distances and then accepts. The array is held by reference,
 * so it must outlive the dialog.
 */
#include "analysis/laps/ui/frmUserSplits.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/core/number_rules.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace analysis::laps::ui {

using shared::ui::namedControl;
using shared::ui::qs;
using shared::ui::ss;

frmUserSplits::frmUserSplits(UserDistances& distances, float lapDistance, bool metric, QWidget* parent)
    : QDialog(parent), m_distances(distances), m_lapDistance(lapDistance) {
    setObjectName("frmUserSplits");
    setWindowTitle("User Distances");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(4200), shared::ui::px(4500));
    auto* frame = namedControl<QGroupBox>(this, "Frame1", 120, 120, 2640, 3840);
    frame->setTitle("Distances");
    auto* cmdOK = namedControl<QPushButton>(this, "cmdOK", 2940, 240, 1095, 375);
    cmdOK->setText("OK");
    auto* cmdCancel = namedControl<QPushButton>(this, "cmdCancel", 2940, 720, 1095, 375);
    cmdCancel->setText("Cancel");
    // With no auto-default button, Enter in a distance box does not press OK or Cancel.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    setTabOrder(cmdOK, cmdCancel);
    QWidget* previous = cmdCancel;
    for (int i = 0; i < kMaxSections; ++i) {
        const std::string name = "txtDistance(" + std::to_string(i) + ")";
        // Rows are 435 apart: the eighth box starts at 300 + 435 * 7 = 3345 and ends at 3660,
        // inside the frame's height of 3840. More sections would need a taller frame.
        auto* box = namedControl<QLineEdit>(frame, name.c_str(), 1080, 300 + 435 * i, 1320, 315);
        auto* caption =
            shared::ui::captionFor(box, qs("D" + std::to_string(i + 1) + " :"), 240, 330 + 435 * i, 720, 255);
        caption->setObjectName(qs("lblSplits(" + std::to_string(i) + ")"));
        box->setText(qs(platform::cstr(distances[static_cast<std::size_t>(i)])));
        shared::ui::selectWhole(box);
        // The chain runs OK, Cancel, then D1 to the last box.
        setTabOrder(previous, box);
        previous = box;
        txtDistance[static_cast<std::size_t>(i)] = box;
        // The box already holds its stored text when the watch on it begins.
        m_edited.watch(box);
        m_edited.leaveRule(box, [this, i] { txtDistance_LostFocus(i); });
    }
    auto* lblLap = namedControl<QLabel>(this, "lblLap", 120, 4080, 3900, 255);
    lblLap->setText(qs(lapDistanceLine(lapDistance, metric)));
    connect(cmdOK, &QPushButton::clicked, this, &frmUserSplits::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    cmdOK->setFocus();
}

void frmUserSplits::txtDistance_LostFocus(int index) {
    QLineEdit* box = txtDistance[static_cast<std::size_t>(index)];
    // The check works on the text alone and shows nothing; the box and the message are handled
    // here.
    const DistanceBoxCheck check = checkDistanceBox(index, ss(box->text()), m_lapDistance);
    if (check.Text) box->setText(qs(*check.Text));
    if (check.ZeroD1)
        platform::ui::msgBox(kZeroD1Text, platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                             kUserSplitsTitle);
}

void frmUserSplits::cmdOK_Click() {
    // The distances the user typed, over those stored; with none typed the stored ones stay as
    // they are, also those beyond what the boxes take.
    std::array<std::optional<std::string>, kMaxSections> typed;
    for (std::size_t i = 0; i < typed.size(); ++i) typed[i] = m_edited.text(txtDistance[i]);
    // Written through the reference before accept(), so the caller finds the new distances when
    // exec() returns.
    m_distances = userDistancesTyped(m_distances, typed, m_lapDistance);
    accept();
}

}  // namespace analysis::laps::ui

#include "moc_frmUserSplits.cpp"
