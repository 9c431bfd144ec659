#pragma once
// "Open Outing": the logger data files of a folder (tab "Existing") or the recent files (tab
// "Recent") with a summary of each file's header, the focused file's details, and a pop-up
// menu of file operations. OK hands back the chosen paths; Cancel, Escape and the close box
// hand back nothing.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "analysis/core/analysis_session.h"
#include "analysis/dialogs/data_file_summary.h"
#include "analysis/dialogs/file_operations.h"
#include "analysis/plot/plot_context.h"
#include "analysis/plot/value_text.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTabBar;
class QTableWidget;
class QTreeWidget;
class QTreeView;
class QTreeWidgetItem;

namespace shared::ui {
class FolderLists;
}

namespace analysis::dialogs::ui {

/// What the dialog works with besides the caption.
struct FileLoadContext {
    /// The current folder's outings: the current outing's file is preselected, and loaded
    /// files are never removed. Lap times read by the session's loaded track.
    const core::AnalysisSession* Session = nullptr;
    /// The folder it opens in; OK sets it to the folder shown.
    std::string* DataFolder = nullptr;
    std::vector<std::string> RecentFiles;
    /// The folder of "Send To" floppy; empty disables the entry.
    std::string FloppyFolder;
    std::int32_t MinimumLapTimeS = 0;
};

/// A file of the list: its path, and where its bytes lie (the path, or the target of a link).
struct ListedFile {
    std::string path;
    std::string contents;
    bool link = false;
};

class frmFileLoad : public QDialog {
    Q_OBJECT
public:
    frmFileLoad(FileLoadContext context, const std::string& caption, QWidget* parent = nullptr);

    /// The chosen paths in list order after OK; nullopt otherwise.
    const std::optional<std::vector<std::string>>& chosenFiles() const { return m_chosen; }
    const std::string& selectedFile() const { return SelectedFile; }
    const std::string& shownFolder() const { return m_folder; }

    /// Shows a folder's files ("Existing" tab).
    void setFolder(const std::string& folder);
    void ShowFileData();
    void ShowRecentData();
    void cmdOK_Click();
    /// Prepares the pop-up menu as a right click over the list does.
    void prepareOptionsMenu();
    void mnuFloppy_Click();
    void mnuRecycle_Click();
    void mnuCut_Click();
    void mnuCopy_Click();
    void mnuPaste_Click();
    void mnuDelete_Click();
    /// "P&roperties": the outing properties window for the chosen file, modal.
    void mnuProperties_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tabFiles_Click(int index);
    void lvwData_ItemClick(QTreeWidgetItem* item);
    void lvwData_ColumnClick(int column);
    void grdProperties_Click(int row);
    void ListFileDetails(const std::string& path);
    /// How lap times read: by the session's loaded track.
    plot::LapDisplay lapDisplay() const;
    /// The folder list's folder changed: the "Existing" tab lists it.
    void Dir1_Change(const std::string& folder);
    /// Lists the files, each file's header read off the window's thread: a file whose share does
    /// not answer in time is listed as unreadable, and each such share said once; a link whose
    /// target is no file is not listed.
    void addEntries(const std::vector<ListedFile>& files);
    void addEntry(const ListedFile& file, const FileSummary& s);
    /// Where the bytes of a listed file lie: its path, or the target of a link.
    std::string contentsOf(const std::string& path) const;
    std::vector<std::string> selectedPaths() const;
    bool outingLoaded(const std::string& path) const;
    FileOperationServices operationServices();

    FileLoadContext m_context;
    std::string m_folder;
    std::string SelectedFile;
    int CurrentTab = 0;
    int m_sortColumn = 0;
    bool m_ascending = false;
    FileClipboard m_clipboard;
    std::optional<std::vector<std::string>> m_chosen;

    QTabBar* tabFiles;
    QTreeWidget* lvwData;
    QLabel* lblFileData;
    QTableWidget* grdProperties;
    QLabel* lblDrives;
    shared::ui::FolderLists* m_lists;
    QComboBox* Drive1;
    QTreeView* Dir1;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QMenu* mnuOptions;
    std::map<std::string, QAction*> m_menu;
};

/// Shows the dialog modally: the chosen paths, or nullopt when it was not confirmed.
std::optional<std::vector<std::string>> showFileLoad(FileLoadContext context, const std::string& caption,
                                                     QWidget* parent);

}  // namespace analysis::dialogs::ui
