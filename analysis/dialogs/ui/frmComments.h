#pragma once
// "Edit Outing": driver, track, car, comments, session, outing, out-lap and pace-lap numbers of
// the current outing, stored in the outing and its logger data file at OK. Closing is Cancel.

#include <array>

#include <QDialog>

#include "analysis/dialogs/outing_info.h"
#include "analysis/mainwindow/folder_host.h"
#include "shared/ui/followed_controls.h"

class QLineEdit;

namespace analysis::dialogs::ui {

class frmComments : public QDialog {
    Q_OBJECT
public:
    explicit frmComments(mainwindow::FolderHost& host, QWidget* parent = nullptr);

    bool accepted() const { return m_accepted; }

private:
    /// The boxes from the outing's record.
    void fill();
    void cmdOK_Click();

    mainwindow::FolderHost& m_host;
    bool m_accepted = false;
    shared::ui::FollowedControls m_edited;  // the boxes the user edited: OK writes only those
    QLineEdit* txtDriver;
    QLineEdit* txtTrack;
    QLineEdit* txtCar;
    QLineEdit* txtSession;
    QLineEdit* txtOuting;
    QLineEdit* txtLap;
    QLineEdit* txtPace;
    QLineEdit* txtName;
    QLineEdit* txtDate;
    std::array<QLineEdit*, 2> txtComment{};
};

/// OpenCommentWindow: refuses a folder without an outing ("No Outing Loaded", title
/// "Comments"), else shows the dialog; after OK the outing tree is rebuilt.
void OpenCommentWindow(mainwindow::FolderHost& host, QWidget* parent);

}  // namespace analysis::dialogs::ui
