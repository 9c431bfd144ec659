#pragma once
// "Select Path": a path box over a folder list and a list of the mounted file systems (the
// drives). A typed folder that does not exist is created when the user agrees.

#include <array>
#include <string>

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;

namespace config {

class frmSetPath : public QDialog {
    Q_OBJECT
public:
    /// `pathDirectory` is the folder the chooser opens at; OK sets it to the folder listed.
    frmSetPath(std::string& pathDirectory, QWidget* parent = nullptr);

    /// Shows the chooser modally; the chosen folder, or empty after Cancel.
    static std::string choose(QWidget* parent, std::string& pathDirectory);

    /// The picker result: the chosen folder, empty after Cancel.
    const std::string& result() const { return m_result; }

private:
    void setFolder(const QString& folder);
    void Drive1_Change(int index);
    void cmdOK_Click();

    std::string& m_pathDirectory;
    std::string m_result;
    QLineEdit* txtPath;
    QTreeView* Dir1;
    QFileSystemModel* m_model;
    QComboBox* Drive1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace config
