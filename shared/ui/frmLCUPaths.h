#pragma once
// "Register LCU(s)": for each car 1..10 the serial number of its logger and the folder the
// download program writes that logger's data files into. While it stands, the boxes the user has
// not edited follow another program's change of the registrations; OK writes the boxes the user
// edited, asking about one another program changed since.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <QDialog>

#include "shared/car_registration.h"
#include "shared/car_tree_logic.h"
#include "shared/ui/followed_controls.h"

class QLineEdit;
class QPushButton;
class QTimer;

namespace platform {
class SettingsStore;
}

namespace shared::ui {

class frmLCUPaths : public QDialog {
    Q_OBJECT
public:
    /// Shows the folder chooser; the chosen folder, or empty when cancelled.
    using FolderChooser = std::function<std::string()>;

    frmLCUPaths(platform::SettingsStore& settings, std::string dataDirectory, FolderChooser chooseFolder,
                QWidget* parent = nullptr);

    QLineEdit* serialBox(int row) const { return txtLCU[static_cast<std::size_t>(row)]; }
    QLineEdit* pathBox(int row) const { return txtPath[static_cast<std::size_t>(row)]; }
    int rememberedRow() const { return m_row; }

    /// The leave rule of a serial number box, run where the user edited it.
    void txtLCU_LostFocus(int row);
    void txtPath_GotFocus(int row);
    void txtPath_LostFocus(int row);
    void cmdBrowse_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdOK_Click();
    // Asks to create the missing folder of a row's box; No keeps the box as typed, a folder that
    // cannot be created empties it. True when the box names an existing folder afterwards.
    bool askToCreate(int row);
    // Says that a row's folder cannot be reached as its share does not answer, naming the share,
    // followed by `saved` (what was and was not saved).
    void sayFolderNotAnswering(int row, const std::string& saved);
    // Marks a box whose folder does not exist, saying where the download program writes instead.
    void showWhereDownloadsGo(int row);
    // The boxes from the registrations as stored now, those the user edited keeping the user's.
    void fill();
    // Reads the registrations again; where another program changed them, fills the boxes anew.
    void followSettings();

    platform::SettingsStore& m_settings;
    std::string m_dataDirectory;
    FolderChooser m_chooseFolder;
    std::vector<platform::SettingsValues> m_read;  // the registrations as stored when it opened
    LcuRows m_shown;                               // the rows as the window opened on them
    FollowedControls m_followed;
    QTimer* m_followTimer = nullptr;
    int m_row = 0;
    std::array<QLineEdit*, kCarCount> txtLCU{};
    std::array<QLineEdit*, kCarCount> txtPath{};
    QPushButton* cmdBrowse;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace shared::ui
