/*
 * Builds the track data dialog, fills it from the caller's values and folder, and writes back what
 * the user edited. m_values and m_folder are references to the caller's objects, so nothing may be
 * stored in them until both accept callbacks have agreed. m_edited runs through the whole path: it
 * decides which boxes a follow may refresh, when a number box's leave rule runs, and which values
 * OK passes on.
 */
#include "analysis/track/ui/frmTrackData.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/core/cp1252.h"
#include "analysis/track/track_data_entry.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace analysis::track::ui {

using shared::ui::captionFor;
using shared::ui::namedControl;
using shared::ui::qs;
using shared::ui::ss;

frmTrackData::frmTrackData(TrackDataValues& values, core::FolderRecord& folder, bool metric, QWidget* parent,
                           TrackDataAccept accept, TrackSettingsAccept acceptFolder)
    : QDialog(parent), m_values(values), m_accept(std::move(accept)), m_acceptFolder(std::move(acceptFolder)),
      m_folder(folder) {
    setObjectName("frmTrackData");
    setWindowTitle("Track Data");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(6120), shared::ui::px(3840));
    auto* details = namedControl<QGroupBox>(this, "fraDetails", 120, 120, 5880, 1680);
    details->setTitle("Details");
    txtName = namedControl<QLineEdit>(details, "txtName", 1800, 300, 3840, 315);
    captionFor(txtName, "&Track Name :", 120, 330, 1600, 255);
    txtLength = namedControl<QLineEdit>(details, "txtLength", 1800, 720, 1200, 315);
    txtLength->setToolTip("Track length");
    captionFor(txtLength, "&Official Length :", 120, 750, 1600, 255);
    auto* unit = namedControl<QLabel>(details, "lblUnits", 3120, 750, 900, 255);
    unit->setText(metric ? "(km)" : "(miles)");
    txtComment = namedControl<QLineEdit>(details, "txtComment", 1800, 1140, 3840, 315);
    captionFor(txtComment, "&Comment :", 120, 1170, 1600, 255);
    auto* trackFrame = namedControl<QGroupBox>(this, "fraTrack", 120, 1920, 3000, 1200);
    trackFrame->setTitle("&Track");
    txtMinLap = namedControl<QLineEdit>(trackFrame, "txtMinLap", 1800, 300, 1000, 315);
    txtMinLap->setToolTip("Minimum Laptime");
    captionFor(txtMinLap, "&Min Laptime : (sec)", 120, 330, 1640, 255);
    txtCorrection = namedControl<QLineEdit>(trackFrame, "txtCorrection", 1800, 720, 1000, 315);
    txtCorrection->setToolTip("Distance correction");
    captionFor(txtCorrection, "&Correction : (%)", 120, 750, 1640, 255);
    auto* frame = namedControl<QGroupBox>(this, "fraLapTime", 3240, 1920, 2760, 1200);
    frame->setTitle("&Lap Display");
    optLapTime = namedControl<QRadioButton>(frame, "optLapTime(0)", 240, 300, 2400, 315);
    optLapTime->setText("&Lap Time");
    optSpeed = namedControl<QRadioButton>(frame, "optLapTime(1)", 240, 720, 2400, 315);
    optSpeed->setText("&Avg Speed");
    auto* cmdOK = namedControl<QPushButton>(this, "cmdOK", 3720, 3300, 1095, 375);
    cmdOK->setText("OK");
    auto* cmdCancel = namedControl<QPushButton>(this, "cmdCancel", 4905, 3300, 1095, 375);
    cmdCancel->setText("Cancel");
    // OK is the default button: Return in any box presses it, as in the suite's other dialogs.
    cmdOK->setDefault(true);
    cmdCancel->setAutoDefault(false);
    setTabOrder(txtName, txtLength);
    setTabOrder(txtLength, txtComment);
    setTabOrder(txtComment, txtCorrection);
    setTabOrder(txtCorrection, txtMinLap);
    setTabOrder(txtMinLap, optLapTime);
    setTabOrder(optLapTime, optSpeed);
    setTabOrder(optSpeed, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    txtName->setMaxLength(32);
    txtComment->setMaxLength(32);
    // The boxes get their first values before they are watched, so filling them comes ahead of any
    // tracking of edits.
    showTrack(values);
    txtCorrection->setText(qs(shownNumber(folder.TrackCorrectionPercent)));
    txtMinLap->setText(qs(shownNumber(static_cast<float>(folder.MinimumLapTime))));
    for (QLineEdit* box : {txtName, txtLength, txtComment, txtCorrection, txtMinLap})
        shared::ui::selectWhole(box);
    // The two options are watched one by one, although they stand for a single value; OK therefore
    // asks about both.
    m_edited.watch(txtName, txtLength, txtComment, txtCorrection, txtMinLap, optLapTime, optSpeed);
    // The name and comment have no leave rule: their text is taken as typed, limited to 32
    // characters.
    for (QLineEdit* box : {txtLength, txtCorrection, txtMinLap})
        m_edited.leaveRule(box, [this, box] { box_LostFocus(box); });
    connect(cmdOK, &QPushButton::clicked, this, &frmTrackData::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    txtName->setFocus();
}

// Fills the four values that belong to the track. The correction and minimum lap time belong to
// the folder and are set in the constructor, so a follow does not refresh them.
void frmTrackData::showTrack(const TrackDataValues& values) {
    // Both options sit in one group box, so checking one unchecks the other. A flag other than
    // core::kTrue shows as Lap Time: a held 5 looks the same as 0, which is why OK leaves an
    // untouched flag alone.
    txtLength->setText(qs(shownLength(values.TrackLength)));
    (values.LapSpeedFlag == core::kTrue ? optSpeed : optLapTime)->setChecked(true);
    txtName->setText(qs(platform::trimRight(values.Name)));
    txtComment->setText(qs(platform::trimRight(values.Comment)));
}

// `now` is called anew at each follow, so it must stay callable for as long as the follow can run;
// whatever it captures has to live that long.
void frmTrackData::followWith(shared::ui::FileFollow* follow, std::function<TrackDataValues()> now) {
    m_edited.followWith(follow, this, [this, now = std::move(now)] { showTrack(now()); });
}

// Rewrites the text of the box just left and stores nothing; OK parses the corrected text again.
// The length rule also gets the held length, while the other two work from the text alone.
void frmTrackData::box_LostFocus(QLineEdit* box) {
    const std::string text = ss(box->text());
    if (box == txtLength) box->setText(qs(lengthAfterEdit(text, m_values.TrackLength)));
    if (box == txtCorrection) box->setText(qs(correctionAfterEdit(text)));
    if (box == txtMinLap) box->setText(qs(minimumLapAfterEdit(text)));
}

// Checks the name, collects the edits in a copy, asks both callbacks and then stores. Each early
// return leaves the dialog open with m_values and m_folder as they were.
void frmTrackData::cmdOK_Click() {
    // Only an empty name is refused: a name of blanks is a name.
    if (txtName->text().isEmpty()) {
        platform::ui::msgBox("Please enter a valid track name", platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Track Data");
        txtName->setFocus();
        return;
    }
    // Only the values the user edited are written; one left alone stays as held, also one the
    // boxes cannot show exactly (a length that is no number, a lap display flag other than -1 and 0).
    TrackDataValues edited = m_values;
    // An empty set is put in place first, so a confirmation without edits says "nothing edited",
    // which differs from an optional with no set at all.
    edited.Edited.emplace();
    if (m_edited.touched(txtName)) {
        edited.Name = ss(txtName->text());
        edited.Edited->insert("Name");
    }
    if (m_edited.touched(txtLength)) {
        edited.TrackLength = lengthFromText(ss(txtLength->text()));
        edited.Edited->insert("TrackLength");
    }
    if (m_edited.touched(txtComment)) {
        edited.Comment = ss(txtComment->text());
        edited.Edited->insert("Comment");
    }
    // A change may be noted on either option, so one touched button is enough; the state of
    // optSpeed alone then gives the value.
    if (m_edited.touched(optSpeed) || m_edited.touched(optLapTime)) {
        edited.LapSpeedFlag = optSpeed->isChecked() ? core::kTrue : core::kFalse;
        edited.Edited->insert("LapSpeedFlag");
    }
    // Declined (a write the user said No to): the dialog stays as the user left it.
    if (m_accept && !m_accept(edited)) return;
    // The correction and minimum lap time the user edited; one left alone stays as stored, also
    // one beyond what the box takes.
    std::optional<std::int16_t> correction;
    std::optional<std::int32_t> minimumLap;
    if (const auto text = m_edited.text(txtCorrection)) correction = correctionFromText(*text);
    if (const auto text = m_edited.text(txtMinLap)) minimumLap = minimumLapFromText(*text);
    // m_accept has already taken the track's values at this point. A refusal here leaves both
    // references unchanged, and the next OK runs both callbacks again.
    if (m_acceptFolder && !m_acceptFolder(correction, minimumLap)) return;
    if (correction) m_folder.TrackCorrectionPercent = *correction;
    if (minimumLap) m_folder.MinimumLapTime = *minimumLap;
    // The copy carries its Edited set along, so the caller can see from its own values which of
    // them the user changed.
    m_values = edited;
    accept();
}

}  // namespace analysis::track::ui

#include "moc_frmTrackData.cpp"
