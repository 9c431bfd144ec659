#pragma once
// What the two copy windows ("Copy Setups" and "Copy Calibrations") share: a source and a
// destination side, each a car of the setup folder or a library of the side's folder, the
// File menu with the library commands, and Copy and Close. Closing reloads the current car,
// since a copy may have written its file.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "config/mainwindow/copy_sides.h"

class QAction;
class QComboBox;
class QGroupBox;
class QMenu;
class QMenuBar;
class QPushButton;
class QVBoxLayout;

namespace config {

class frmMDIForm;

class CopyWindow : public QDialog {
    Q_OBJECT
public:
    enum Side { Source = 0, Destination = 1 };

    /// Rebuilds a side's choice box and frame caption, and chooses its first line.
    void LoadCalCombo(int side);
    void UpdateFrame(int side);
    /// The side's library folder ("..." replaces it).
    const std::string& folder(int side) const { return m_folders[static_cast<std::size_t>(side)]; }
    /// Whether a side is listed with the type Library.
    bool isLibrary(int side) const;
    /// The car or library chosen on a side, none while its box is empty.
    std::optional<mainwindow::CopyEnd> chosenEnd(int side) const;

    void CreateLibrary();
    void EditComment();
    void chooseFolder(int side);
    /// Reloads the current car, then closes.
    void Close();
    /// Escape and the close box close as Close does.
    void reject() override { Close(); }

    QComboBox* typeBox(int side) const { return cboType[static_cast<std::size_t>(side)]; }
    QComboBox* choiceBox(int side) const { return cboChoice[static_cast<std::size_t>(side)]; }
    QPushButton* copyButton() const { return cmdCopy; }

    /// The folder chooser of "..."; the program shows frmGetPath.
    std::function<std::string(QWidget* parent, const std::string& initial)> folderChooser;

protected:
    CopyWindow(frmMDIForm& main, mainwindow::LibraryKind kind, const QString& caption,
               const QString& messageTitle, QWidget* parent);

    /// Lays out the window around the window's own controls, which go between the two sides
    /// and the buttons.
    void finishLayout(QWidget* body);
    /// Chooses "Car" on both sides, which lists them, source first.
    void listBothSides();
    /// Shows a refused or failed copy; true when it went through.
    bool reportCopy(const platform::Status& outcome);

    /// A line was chosen in a side's box (the source always lists what it offers).
    virtual void sideChosen(int side) = 0;
    /// A side's box stayed empty.
    virtual void sideEmpty(int side) = 0;
    virtual void CopyClicked() = 0;

    frmMDIForm& m_main;
    QMenu* mnuFile;
    QAction* mnuEditComment;
    QAction* mnuPrintSetup;
    QAction* mnuPrint;
    QPushButton* cmdCopy;

private:
    mainwindow::LibraryKind m_kind;
    QString m_title;
    std::array<std::string, 2> m_folders;
    std::array<std::vector<mainwindow::SideLine>, 2> m_lines;
    std::array<QGroupBox*, 2> fraSide{};
    std::array<QComboBox*, 2> cboType{};
    std::array<QComboBox*, 2> cboChoice{};
    std::array<QPushButton*, 2> cmdBrowse{};
    QPushButton* cmdClose;
    QMenuBar* m_menuBar;
    QVBoxLayout* m_layout;
};

}  // namespace config
