/*
 * Lets the user remove and add lap boundaries on a working copy of the current outing's laps, then
 * commits that copy in one step. The constructor builds the copy, m_edit, and the list is drawn
 * from it. Insert and Delete change m_edit and, where it took the change, go through edited(),
 * which raises m_edited and redraws. That flag has two readers: filesFollowed() stops refreshing
 * the copy once it is set, and cmdOK_Click() hands it to ApplyBeaconEdit together with the copy.
 */
#include "analysis/laps/ui/frmInsertBeacon.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "analysis/core/channel_data.h"
#include "analysis/dialogs/ui/frmInsertLap.h"
#include "analysis/laps/ui/frmInsertDistance.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/form_util.h"

namespace analysis::laps::ui {
namespace {

using shared::ui::namedControl;

void warn(const char* text) {
    platform::ui::msgBox(text, platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                         kInsertBeaconTitle);
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int top, const char* tip) {
    auto* b = namedControl<QPushButton>(parent, name, 2760, top, 1095, 375);
    b->setText(caption);
    b->setToolTip(tip);
    // No default button: Enter presses none of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// m_edit is built in the initializer list straight from Outings[CurrentOuting], with no range
// check, so the index has to be valid before the dialog is constructed. DisplayLapTimes() comes
// near the end because it needs both m_edit and lstLaps.
frmInsertBeacon::frmInsertBeacon(core::AnalysisSession& session, QWidget* parent)
    : QDialog(parent), m_session(session),
      m_edit(BeaconEdit::asTheFileHolds(
          session.currentFolder().Outings[static_cast<std::size_t>(session.CurrentOuting)])) {
    setObjectName("frmInsertBeacon");
    setWindowTitle("Insert/Delete Beacon");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(4050), shared::ui::px(3900));
    lstLaps = namedControl<QListWidget>(this, "lstLaps", 120, 360, 2415, 2985);
    lstLaps->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* cmdInsert = button(this, "cmdInsert", "Insert", 360, "Add New Time");
    auto* cmdDelete = button(this, "cmdDelete", "Delete", 840, "Delete Lap");
    auto* cmdOK = button(this, "cmdOK", "OK", 1560, "Save Changes");
    auto* cmdCancel = button(this, "cmdCancel", "Cancel", 2040, "Exit");
    shared::ui::captionFor(lstLaps, "&Available Laps :", 120, 120, 2175, 255)->setObjectName("lblLaps");
    chkDistance = namedControl<QCheckBox>(this, "chkDistance", 240, 3500, 2295, 255);
    chkDistance->setText("Distance Based");
    setTabOrder(lstLaps, cmdInsert);
    setTabOrder(cmdInsert, cmdDelete);
    setTabOrder(cmdDelete, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, chkDistance);
    connect(cmdInsert, &QPushButton::clicked, this, &frmInsertBeacon::cmdInsert_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmInsertBeacon::cmdDelete_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmInsertBeacon::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInsertBeacon::reject);
    DisplayLapTimes();
    lstLaps->setFocus();
}

// Looked up anew on each call instead of being kept as a reference, so it follows the session's
// current folder and outing index.
core::OutingRecord& frmInsertBeacon::outing() const {
    return m_session.currentFolder().Outings[static_cast<std::size_t>(m_session.CurrentOuting)];
}

void frmInsertBeacon::DisplayLapTimes() {
    lstLaps->clear();
    for (const std::string& line : m_edit.lapLines(outing().CountedLaps))
        lstLaps->addItem(shared::ui::qs(line));
    // clear() has dropped the list's selection, so the line to select comes from m_edit. An index
    // outside the new list, such as 5 with five lines, selects nothing here.
    const int selected = m_edit.selectedIndex();
    if (selected >= 0 && selected < lstLaps->count()) lstLaps->setCurrentRow(selected);
}

void frmInsertBeacon::filesFollowed(const mainwindow::FollowedFiles& followed) {
    // Once the user has edited, a refresh would throw the edits away, so the copy stays and any
    // conflict is left to OK.
    if (!followed.outings || m_edited) return;
    m_edit = BeaconEdit::asTheFileHolds(outing());
    DisplayLapTimes();
}

void frmInsertBeacon::cmdInsert_Click() {
    // currentRow() is -1 when no line is current. Both branches below ask lapTime() for the line
    // first and stop when it has none.
    const auto line = static_cast<std::int16_t>(lstLaps->currentRow());
    std::optional<float> time;
    if (chkDistance->isChecked()) {
        core::OutingRecord& o = outing();
        if (o.specialChannel(core::ChannelType::Distance) < 0) return warn(kNoDistanceDataText);
        if (!m_edit.lapTime(line)) return;
        // The distance lookup works on the outing's own records, not on the working copy, so the
        // list line is first turned into a lap record of the outing.
        const std::int16_t lap = m_edit.lapRecordOf(o, line);
        core::FolderRecord& folder = m_session.currentFolder();
        const std::int16_t slot = m_session.CurrentOuting;
        frmInsertDistance entry(
            m_session.Track.TrackLength,
            [&folder, slot, lap](float distance) {
                return core::GetTimeAtDistance(folder, slot, lap, distance);
            },
            this);
        entry.exec();
        // Empty after Cancel, so the result of exec() need not be looked at.
        time = entry.lapTime();
    } else {
        const auto lap = m_edit.lapTime(line);
        if (!lap) return;
        time = dialogs::ui::enterLapTime(static_cast<float>(*lap), this);
    }
    // A cancelled entry or an insertion that m_edit refuses leaves m_edited as it was and the list
    // undrawn.
    if (time && m_edit.insertAt(line, *time)) edited();
}

void frmInsertBeacon::cmdDelete_Click() {
    if (m_edit.deleteLap(static_cast<std::int16_t>(lstLaps->currentRow()))) edited();
}

// The flag is not lowered again while the dialog lives, even if later edits restore the first
// laps.
void frmInsertBeacon::edited() {
    m_edited = true;
    DisplayLapTimes();
}

void frmInsertBeacon::cmdOK_Click() {
    // A failure keeps the dialog open with its working laps, for another OK or Cancel.
    auto applied = ApplyBeaconEdit(m_session, m_edit, platform::WriteIntent::Own, m_edited);
    // Only a Changed error leads to the question. Other failures go straight to the warning, and
    // so does a failure of the second attempt, which is made with the intent the user's answer
    // gave.
    if (!applied && applied.code() == platform::ErrorCode::Changed) {
        const auto intent =
            platform::ui::askToReplace(applied.error(), "the beacons of this window", windowTitle());
        if (!intent) return;
        applied = ApplyBeaconEdit(m_session, m_edit, *intent, m_edited);
    }
    if (!applied) return warn(kUpdateFailedText);
    accept();
}

}  // namespace analysis::laps::ui

#include "moc_frmInsertBeacon.cpp"
