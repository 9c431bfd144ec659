#pragma once
// "Options": the colour scheme, status bar, display switches, zoom and scroll steps and print
// grid, margins and legends. It edits the in-memory user options; OK copies the controls into
// them, Cancel leaves them as they were. The caller applies the colour theme after OK.
//
// Kept in the settings (keepIn), OK saves what the user changed here at once (the floppy folder and
// the options), merged at the value against what the box opened on. Another program's change of
// any other value stands; one of the same value is asked about first, and No keeps the box open as
// edited.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "analysis/core/outing_open.h"
#include "analysis/mainwindow/ui/folder_settings_set.h"
#include "platform/ui/user_set_values.h"
#include "platform/core/settings_merge.h"

namespace platform {
class SettingsStore;
}

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

namespace analysis::mainwindow::ui {

class frmOptions : public QDialog {
    Q_OBJECT
public:
    frmOptions(core::AnalysisSession& session, QWidget* parent = nullptr);

    /// The colour chooser: gives the chosen colour, or the one passed in when cancelled.
    std::function<std::int32_t(std::int32_t)> GetPaletteColor;
    /// The folder chooser: gives the chosen folder, or an empty text when cancelled.
    std::function<std::string(const std::string& initial)> ChooseFolder;

    /// The floppy folder the box starts with; after OK, the one it holds (empty: no floppy).
    void setFloppyFolder(const std::string& folder);
    const std::string& floppyFolder() const { return m_floppyFolder; }
    /// Shows the floppy folder as stored in `settings`, where OK saves what the user changed here.
    void keepIn(platform::SettingsStore& settings);
    /// Lets the window follow another program's save of the settings it keeps in while it stands
    /// (at each tick of `follow`): the values the user has not edited show the store's.
    void followWith(shared::ui::FileFollow* follow);

    void tbsOptions_Click();
    void cboScheme_Click();
    void Command1_Click(int index);
    void cmdColor_Click();
    void cmdFloppy_Click();
    /// The leave rule of a margin box the user edited: a margin out of range shows the stored one.
    void txtMargins_LostFocus(int index);
    void cmdOK_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    // Shows the program's options in the controls (the values the user set another way stay).
    void showOptions();
    std::int32_t storedMarginOf(int index) const;
    // The options as the controls set them over those the box opened on.
    void chosenOptions(core::UserOptions& o, bool& processBeacon) const;
    // Saves the changes OK keeps in the settings kept in (keepIn); false where the user said No.
    bool keepChanges(const core::UserOptions& chosen, bool processBeacon, const std::string& floppy);
    // The user set the value `setting` another way than by a watched control.
    void edited(const char* setting);
    static void setSwatch(QLabel* swatch, std::int32_t colour);
    static std::int32_t swatchColour(const QLabel* swatch);

    core::AnalysisSession& m_session;
    QTabBar* tbsOptions;
    std::array<QWidget*, 4> picOptions{};
    QComboBox* cboScheme;
    QGroupBox* fraCustom;
    std::array<QLabel*, 2> lblCustom{};
    std::array<QPushButton*, 2> Command1{};
    QCheckBox* chkStatus;
    QListWidget* lstOptions;
    QLabel* lblColor;
    QPushButton* cmdColor;
    QComboBox* cboLineStyle;
    QCheckBox* chkGridFine;
    std::array<QLineEdit*, 4> txtMargins{};
    QComboBox* cboLegend;
    QComboBox* cboZoom;
    QComboBox* cboScroll;
    QLineEdit* txtFloppy;
    QPushButton* cmdFloppy;
    std::string m_floppyFolder;
    platform::SettingsStore* m_settings = nullptr;
    // What the box showed of the settings it saves (the floppy folder first, then the options by
    // userOptionValues), and its save of them.
    std::vector<platform::SettingsValues> m_shown;
    std::unique_ptr<platform::ui::UserSetValues> m_saved;
    // Which of them the user edited.
    EditedSettings m_edited;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace analysis::mainwindow::ui
