#pragma once
// "Track Data": the track's name, official length, comment and lap display, with the folder's
// minimum lap time and distance correction. Numbers out of range the user typed are put right as
// their box is left; a box the focus only passed through keeps the stored value. OK refuses an
// empty name; Cancel, Escape and the close box leave every value as it was. Return presses OK.

#include <functional>
#include <optional>

#include <QDialog>

#include "analysis/core/outing_records.h"
#include "analysis/track/track_header.h"
#include "shared/ui/followed_controls.h"

class QLineEdit;
class QRadioButton;

namespace analysis::track::ui {

/// Takes the folder's distance correction (percent) and minimum lap time (seconds) the user
/// confirmed, each where the user edited it (none: the stored value stays); false to keep the
/// dialog open.
using TrackSettingsAccept = std::function<bool(std::optional<std::int16_t> correctionPercent,
                                               std::optional<std::int32_t> minimumLapS)>;

class frmTrackData : public QDialog {
    Q_OBJECT
public:
    /// Shows `values`; `metric` gives the unit of the official length ("(km)" or "(miles)").
    /// OK hands the edited values to `accept` (when given), then the correction and minimum lap
    /// time the user edited to `acceptFolder` (when given); once both take them, OK stores into
    /// `values` and into the folder's minimum lap time and correction (those edited), and closes.
    /// Refused, the dialog stays open with the edits and stores nothing more.
    frmTrackData(TrackDataValues& values, core::FolderRecord& folder, bool metric, QWidget* parent = nullptr,
                 TrackDataAccept accept = {}, TrackSettingsAccept acceptFolder = {});

    void cmdOK_Click();
    /// Shows `now` (the values the track file holds) at each follow of `follow`, where the user
    /// has not edited a value.
    void followWith(shared::ui::FileFollow* follow, std::function<TrackDataValues()> now);

private:
    // The leave rule of a number box the user edited.
    void box_LostFocus(QLineEdit* box);
    /// The track's values in the boxes and options.
    void showTrack(const TrackDataValues& values);

    TrackDataValues& m_values;
    TrackDataAccept m_accept;
    TrackSettingsAccept m_acceptFolder;
    core::FolderRecord& m_folder;
    shared::ui::FollowedControls m_edited;  // the boxes the user edited: OK writes only those
    QLineEdit* txtName;
    QLineEdit* txtLength;
    QLineEdit* txtComment;
    QLineEdit* txtMinLap;
    QLineEdit* txtCorrection;
    QRadioButton* optSpeed;
    QRadioButton* optLapTime;
};

}  // namespace analysis::track::ui
