#pragma once
// "Qualifying Mode": divides the current lap of the current outing into at most eight sections
// by the split beacons, the loaded track map's splits or the user's distances, lists them and
// exports them with a comment as a qualifying mode file. The user distances are read from the
// settings when the window opens; those the user changed here are written back however it closes,
// merged at the value against the distances it opened on: another program's change of another
// distance stands, one of the same distance is asked about first, and No keeps the window open
// with the user's distances.

#include <functional>
#include <optional>
#include <string>

#include <QDialog>

#include "analysis/laps/qualifying_sections.h"
#include "analysis/laps/user_distances.h"
#include "analysis/plot/plot_context.h"
#include "platform/core/settings_merge.h"
#include "platform/core/settings_store.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace shared::ui {
class FileFollow;
}

namespace analysis::laps::ui {

inline constexpr const char* kQualifyTitle = "Qualify Mode";
inline constexpr const char* kNoSectionsText = "Error calculating data";

class frmQualifying : public QDialog {
    Q_OBJECT
public:
    frmQualifying(const plot::PlotContext& context, platform::SettingsStore& settings,
                  std::string setupFolder, QWidget* parent = nullptr);

    /// The save dialog: the file chosen in a folder, none when cancelled (tests replace it).
    std::function<std::optional<std::string>(const std::string& folder)> ChooseFile;
    /// The user distances dialog over the distances; true when it ended with OK (tests replace it).
    std::function<bool(UserDistances& distances, float lapDistance, bool metric)> EditUserDistances;

    void CalcSoftSplits(std::int16_t lap);
    void CalcUserSplits(std::int16_t lap);
    void CalcSplitData(std::int16_t lap);
    void ShowSplits();

    const SectionTable& sections() const { return m_table; }
    const UserDistances& userDistances() const { return m_distances; }

    /// Lets the user distances follow another program's save of them while the window stands (at
    /// each tick of `follow`): each the user has not changed here takes the stored one.
    void followWith(shared::ui::FileFollow* follow);

    /// Closes the window once the user distances changed here are saved; a No to the box over
    /// another program's change of the same distance keeps it open.
    void done(int result) override;

private:
    void optSplit_Click();
    void optSoft_Click();
    void optDistance_Click();
    void cmdDistance_Click();
    void cmdOK_Click();
    // Saves the user distances changed here; false where the user said No.
    bool saveUserDistances();
    core::OutingRecord* outing() const;
    std::int16_t currentLap() const;

    plot::PlotContext m_context;
    platform::SettingsStore& m_settings;
    std::string m_setupFolder;
    SectionTable m_table;
    UserDistances m_distances{};
    // The user distances as stored when the window opened, and as read from them.
    platform::SettingsValues m_read;
    UserDistances m_readDistances{};
    bool m_saved = false;
    QRadioButton* optSplit;
    QRadioButton* optSoft;
    QRadioButton* optDistance;
    QPushButton* cmdDistance;
    QPushButton* cmdOK;
    QListWidget* lstSplits;
    QLineEdit* txtComment;
};

}  // namespace analysis::laps::ui
