#pragma once
// The drive list and the folder list that the programs' folder choosers are made of (config's
// "Select Path" windows, the analysis program's file open dialog). A drive is a mounted file
// system, named by its root folder; each window keeps the folder last remembered for each of
// the first 33 drive entries.

#include <array>
#include <string>

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QTreeView;
class QWidget;

namespace shared::ui {

class FolderTreeModel;

inline constexpr std::size_t kRememberedDrives = 33;
using RememberedFolders = std::array<std::string, kRememberedDrives>;

/// The root folder of the file system that holds `path` (or its nearest existing parent).
QString driveOf(const QString& path);
/// The entries of a drive list: the root folder of every mounted file system, ready or not (a
/// drive without its medium is listed, and refused when chosen), and the root "/" always.
QStringList driveList();

/// Says, once `window`'s loop runs, that `folder` cannot be reached as its share is not answering
/// (`words`, shared::folderNotAnswering's), titled as the window: the window goes on meanwhile.
void sayNotAnswering(QWidget* window, const std::string& folder, const std::string& words);
/// Whether `path` is an existing folder, asked off the window's thread; a folder on a share that does
/// not answer in time is none, and `window` says so once its loop runs ("The folder <path> cannot be
/// reached: the share ... is not answering."), titled as the window.
bool isFolderSaying(const std::string& path, QWidget* window);

class FolderLists : public QObject {
    Q_OBJECT
public:
    /// Makes `Drive1` (filled from driveList) and `Dir1` on `parent`; `remembered` is the
    /// window's list of folders per drive entry, which outlives the window.
    FolderLists(QWidget* parent, RememberedFolders& remembered);

    QComboBox* Drive1;
    QTreeView* Dir1;

    /// Selects the drive entry of the file system that holds `path`.
    void setDrive(const QString& path);
    /// Shows a folder in the folder list.
    void setFolder(const QString& folder);
    /// The folder the folder list shows.
    const QString& folder() const { return m_folder; }
    /// Remembers the folder list's folder for the selected drive entry.
    void rememberFolder();

    /// A new drive entry was chosen: its remembered folder when that still exists, else the
    /// drive's root. A drive that cannot be read shows "Disk or drive not ready" and the
    /// drive list goes back to the drive of the folder list.
    void Drive1_Change(int index);

signals:
    /// The folder list's folder changed.
    void folderChanged(const QString& folder);

protected:
    /// A click, wheel turn or key in the folder list ends keeping the folder in view.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// Opens the folder list down to the folder, selects it and scrolls it into view.
    void revealFolder();
    /// Shows the folder again after the model sorted folders, until the user moves.
    void keepFolderInView();

    RememberedFolders& m_remembered;
    FolderTreeModel* m_model;
    QString m_folder;
    bool m_keepInView = false;
    bool m_revealing = false;  // the list itself is moving to m_folder
};

}  // namespace shared::ui
