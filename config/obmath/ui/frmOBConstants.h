#pragma once
// "Define Constants": the global constants and the onboard constants of the current car, each
// shown in turn, created, edited, deleted, cut, copied, pasted, exported and imported; the
// global list may be copied over the onboard one. OK saves both files.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "config/obmath/onboard_constants_editor.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/followed_controls.h"
#include "shared/ui/printer_setup.h"

class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace config {

/// What the constants editor shows of the current car and where its files lie.
struct ConstantsWindowSetup {
    int car = 1;
    std::string carName;
    std::string driverName;
    std::string mathDirectory;
    std::string setupDirectory;
    /// The text a link value delivers now ("0.0" when it fails).
    std::function<std::string(std::string_view)> resolve;
    /// What reading the constant file and the car constant file found, and their other lines.
    platform::FileState globalState;
    platform::FileState onboardState;
    shared::math::ConstantFileLayout globalLayout;
    shared::math::ConstantFileLayout onboardLayout;
    /// Why the setup folder cannot be reached (nothing is then saved), or nothing.
    std::function<std::optional<std::string>()> setupFolderUnreachable;
};

class frmOBConstants : public QDialog {
    Q_OBJECT
public:
    frmOBConstants(ConstantsWindowSetup setup, std::vector<OnboardConstant> globals,
                   std::vector<OnboardConstant> onboard, QWidget* parent = nullptr);
    ~frmOBConstants() override;

    void ShowConstants();
    void AddConstant();
    void EditConstant();
    void DeleteConstant();
    /// Saves the lists that changed (nothing when none did), asking before it replaces a file
    /// that is not the version read. False when the window must stay open.
    bool SaveChanges();
    void showList(bool global);
    void CopyToOnboard();
    void copyRows(bool cut);
    void pasteRows();
    void deleteRows();
    void ExportConstants();
    void ImportConstants();
    /// File "&Print": the shown list, unsaved edits included, under its file's name and date.
    void PrintConstants();
    /// The program's printer; the window keeps one of its own without it.
    shared::ui::WindowPrinter printer;
    /// "&Help" > "&About": the program's About box.
    std::function<void()> showAbout;

    /// Shows the lists as other programs saved their files (the program's copies followed them):
    /// the constants the user did not touch take the files' values.
    void followConstants(const GlobalConstantsRead& globals, const std::vector<OnboardConstant>& onboard,
                         const platform::FileState& onboardState,
                         const shared::math::ConstantFileLayout& onboardLayout);
    /// The program's follow of other programs' saves, where it has one: a save checks the
    /// constants against the files as they stand.
    shared::ui::FileFollow* follow = nullptr;

    OnboardConstantsEditor& editor() { return m_editor; }
    bool constantsSaved() const { return m_editor.saved; }

    /// Runs the window's modal dialogs; tests put a handler in its place.
    std::function<int(QDialog&)> runDialog = [](QDialog& dialog) { return dialog.exec(); };
    /// The export and import file dialogs: title, filter, save; an empty text when cancelled.
    std::function<QString(const QString& title, const QString& filter, bool save)> chooseFile;

    /// Escape closes the window as its close box does.
    void reject() override { close(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<std::size_t> selectedPositions() const;
    bool askSave();
    // The constants the user set, even to the value they showed, keep the user's values while
    // other programs save the files: those named, and those of the shown list an edit changed.
    shared::ui::FollowedControls& followed(bool global) {
        return global ? m_followedGlobal : m_followedOnboard;
    }
    void touch(const std::string& name);
    void touchChanged(const std::vector<OnboardConstant>& before);
    bool keepUsersValues();

    shared::ui::FollowedControls m_followedGlobal;
    shared::ui::FollowedControls m_followedOnboard;

    ConstantsWindowSetup m_setup;
    OnboardConstantsEditor m_editor;
    bool m_closeChecked = false;

    QLabel* lblType;
    QTreeWidget* lvwConst;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdAdd;
    QPushButton* cmdEdit;
    QPushButton* cmdDelete;
    QRadioButton* optGlobal;
    QRadioButton* optOuting;
    QAction* mnuCopyToOuting;
    QMenu* m_popup;
};

}  // namespace config
