#pragma once
// "Create Track : Lap (n)": the track builder window. It builds a lap of the current outing
// into a track map with the construction settings of its frames, lets the user mark picked
// stretches as turns or straights, and saves the map as a new track map file. While it is open
// it owns the loaded track; after a save the main window loads the new file.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QDialog>

#include "analysis/core/analysis_session.h"
#include "analysis/track/track_build_save.h"
#include "analysis/track/track_build_session.h"
#include "platform/ui/user_set_values.h"
#include "platform/core/settings_merge.h"
#include "platform/core/settings_store.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

namespace analysis::track::ui {

class TrackPicture;

/// The construction settings of the section "Track" of the analysis program's settings.
ConstructionSettings readTrackSettings(const platform::SettingsStore& store);
/// Their stored texts, in the order they have always been written.
platform::SettingsValues trackSettingValues(const ConstructionSettings& settings);

class frmTrackNew : public QDialog {
    Q_OBJECT
public:
    frmTrackNew(core::AnalysisSession& session, platform::SettingsStore& settings, std::string trackDirectory,
                QWidget* parent = nullptr);
    ~frmTrackNew() override;

    /// The lap pick dialog ("Select Lap"): the first lap chosen, none when cancelled.
    std::function<std::optional<std::int16_t>()> SelectLap;
    /// The colour dialog: the colour chosen, or the one given when cancelled.
    std::function<std::int32_t(std::int32_t)> GetPaletteColor;
    /// What saving asks of the user (the track data dialog, the replace question, messages).
    SaveTrackSteps SaveSteps;
    /// File menu's "Print Set&up" and "&Print": disabled until the print commands are bound.
    QAction* mnuPrintSetup = nullptr;
    QAction* mnuPrint = nullptr;

    void LoadTrackData();
    void SaveTrackData();
    void SetDefaults();
    void CreateTrack();
    void DrawNewTrack();
    void EnableButtons();
    /// The Save button: a lateral G or yaw-rate map keeps every 20th point of a copy.
    void cmdSave_Click();
    /// File > Save Track: every point.
    void mnuSaveTrack_Click();
    /// Marks the stretch between two picked points as a turn or a straight, as the pop-up does.
    void markPicked(std::int32_t first, std::int32_t last, bool turn);
    /// A left-button release at a point of the picture (twips).
    void pickAt(int xTwips, int yTwips);

    /// True after a map was saved (the window then closes).
    bool saved() const { return m_saved; }
    TrackBuildSession& build() { return m_build; }
    std::int32_t selectStart() const { return m_selectStart; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void save(bool thin);
    // Saves the settings the window holds as the user takes them (Refresh, a mode button, Reset
    // Defaults), merged at the value; the window's close writes none.
    void keepSettings();
    void renewCaption();
    void nextLap(bool forward);
    void chooseColour(bool turns);
    void blink();
    std::optional<std::int32_t> pointAt(int xTwips, int yTwips) const;

    core::AnalysisSession& m_session;
    platform::SettingsStore& m_settings;
    std::string m_trackDirectory;
    TrackBuildSession m_build;
    std::int32_t m_selectStart = -1;
    std::int32_t m_selectEnd = -1;
    bool m_saved = false;
    std::unique_ptr<platform::ui::UserSetValues> m_kept;

    QRadioButton* optMode[3]{};
    QLineEdit* txtOffset;
    QLineEdit* txtIncrement;
    QLineEdit* txtStart;
    QLineEdit* txtEnd;
    QLineEdit* txtAngle;
    QToolButton* UpDown1Up;
    QToolButton* UpDown1Down;
    QCheckBox* chkClose;
    QCheckBox* chkInvert;
    QCheckBox* chkFigure;
    QCheckBox* chkInvCal;
    TrackPicture* picTrkNew;
    QLabel* lblData;
    QLabel* lblLat;
    QLabel* lblLong;
    QPushButton* cmdCreate;
    QPushButton* cmdSave;
    QPushButton* cmdCancel;
    QAction* mnuHideButtons;
    QMenu* mnuTrkEdit;
    QTimer* timTrkNew;
};

}  // namespace analysis::track::ui
