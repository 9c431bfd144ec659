/*
 * Lets the user choose data files from a folder or from the recent files, with details of the one
 * clicked and a menu of file operations. A folder change or a tab switch rebuilds the list through
 * addEntries, which asks each file for its summary within a bounded wait so that a silent share
 * cannot freeze the window. SelectedFile is the file last clicked or preselected and gates OK,
 * while selectedPaths reads the whole selection for OK and the menu operations. Operations that
 * alter the folder list it again when they report success.
 */
#include "analysis/dialogs/ui/frmFileLoad.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include "analysis/dialogs/data_file_summary.h"
#include "analysis/mainwindow/ui/frmProperties.h"
#include "platform/core/cp1252.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_box.h"
#include "platform/ui/twips.h"
#include "shared/folder_paths.h"
#include "shared/share_answer.h"
#include "shared/ui/folder_lists.h"
#include "shared/ui/form_util.h"

namespace analysis::dialogs::ui {
namespace fs = std::filesystem;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// Both roles are stored on column 0, whose visible text is only the upper-cased file name and
// could not be turned back into a path.
constexpr int kPathRole = Qt::UserRole;
// Where an entry's bytes lie: its path, or the target of a link.
constexpr int kContentsRole = Qt::UserRole + 1;

// For each entry of the drive list, the folder shown when OK was last pressed on it; kept for
// the run of the program.
shared::ui::RememberedFolders& driveFolders() {
    // One object, built at first use, serves every window opened during the run.
    static shared::ui::RememberedFolders folders;
    return folders;
}

// Says, once the window's loop runs, that a file (`what`: "The file", "The folder") cannot be reached
// as its share is not answering, titled as the window: the window goes on meanwhile.
void sayFileNotAnswering(QWidget* window, const std::string& path, const std::string& words,
                         const std::string& what = "The file") {
    // The text is put together now, so the delayed call holds its own copy and none of the
    // references passed in.
    const QString text = qs(shared::cannotBeReached(what, path, words));
    // A zero timer fires once the event loop runs, which matters because lists can be filled from
    // the constructor, before the window is shown. With the window as context, the call is dropped
    // if the window is destroyed first.
    QTimer::singleShot(0, window, [window, text] {
        platform::ui::msgBox(text, Buttons::OkOnly, Icon::Exclamation, window->windowTitle());
    });
}

// Upper-casing makes "run.dat" match as well as "RUN.DAT". Only the last extension counts, so
// "run.dat.bak" yields ".BAK" and is passed over.
bool isDataFile(const fs::path& p) {
    const std::string ext = platform::upperCase(p.extension().string());
    return ext == ".DAT" || ext == ".CNV";
}

// The data files of a folder by the folder's own entries: a link is listed with its target, which
// is looked at later, under its own bound.
std::vector<ListedFile> listDataFiles(const std::string& folder) {
    std::vector<ListedFile> files;
    std::error_code ec;
    // The error code keeps the walk from throwing: a folder that cannot be opened gives an empty
    // list, and an error midway ends the loop with the files found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isDataFile(it->path())) continue;
        std::error_code typeError;
        // Links are tested first because is_regular_file follows a link, which would touch the
        // target here and could wait on another share.
        if (it->is_symlink(typeError)) {
            const fs::path target = fs::read_symlink(it->path(), typeError);
            if (typeError) continue;
            // A relative target counts from the link's own folder: a link in /data to ../old/b.dat
            // becomes /old/b.dat. An absolute target replaces the folder in the join. The flag
            // tells addEntries that the target's type is still to be checked.
            files.push_back(
                {it->path().string(), (it->path().parent_path() / target).lexically_normal().string(), true});
        } else if (it->is_regular_file(typeError)) {
            files.push_back({it->path().string(), it->path().string(), false});
        }
    }
    return files;
}

}  // namespace

// Everything is built and connected before setFolder is called at the end, so that the folder
// change it causes finds the list and the details grid ready.
frmFileLoad::frmFileLoad(FileLoadContext context, const std::string& caption, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)) {
    setObjectName("frmFileLoad");
    setWindowTitle(qs(caption));
    tabFiles = new QTabBar(this);
    tabFiles->setObjectName("tabFiles");
    tabFiles->addTab("Existing");
    tabFiles->addTab("Recent");
    lvwData = new QTreeWidget(this);
    lvwData->setObjectName("lvwData");
    lvwData->setRootIsDecorated(false);
    lvwData->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwData->setHeaderLabels({"Name", "Session", "Driver", "Car", "Size", "Created"});
    const int widths[] = {1700, 1250, 1200, 875, 850, 2050};
    for (int c = 0; c < 6; ++c) lvwData->setColumnWidth(c, platform::ui::twipsToPixels(widths[c]));
    lvwData->header()->setSectionsClickable(true);
    lvwData->setContextMenuPolicy(Qt::CustomContextMenu);
    lvwData->installEventFilter(this);
    lblFileData = new QLabel("Details :", this);
    lblFileData->setObjectName("lblFileData");
    grdProperties = new QTableWidget(kDetailRows, 2, this);
    grdProperties->setObjectName("grdProperties");
    grdProperties->horizontalHeader()->hide();
    grdProperties->verticalHeader()->hide();
    grdProperties->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdProperties->setColumnWidth(0, platform::ui::twipsToPixels(1500));
    grdProperties->horizontalHeader()->setStretchLastSection(true);
    lblDrives = new QLabel("&Drive :", this);
    lblDrives->setObjectName("lblDrives");
    m_lists = new shared::ui::FolderLists(this, driveFolders());
    Drive1 = m_lists->Drive1;
    Dir1 = m_lists->Dir1;
    lblDrives->setBuddy(Drive1);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    // In a QDialog a push button is otherwise an auto-default one, and Enter could press it. Enter
    // on the file list is handled by eventFilter instead.
    cmdOK->setAutoDefault(false);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(tabFiles, 0, 0, 1, 2);
    grid->addWidget(lvwData, 1, 0, 1, 2);
    grid->addWidget(lblFileData, 2, 0);
    grid->addWidget(lblDrives, 2, 1);
    grid->addWidget(grdProperties, 3, 0, 3, 1);
    grid->addWidget(Drive1, 3, 1);
    grid->addWidget(Dir1, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    grid->addLayout(buttons, 5, 1);
    resize(platform::ui::twipsToPixels(8500), platform::ui::twipsToPixels(7000));

    mnuOptions = new QMenu("&Options", this);
    mnuOptions->setObjectName("mnuOptions");
    // Stores each action in m_menu under its object name, which is how the later code finds it to
    // enable or disable it. The names used there must match these.
    auto entry = [this](QMenu* menu, const char* name, const char* caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        m_menu[name] = a;
        return a;
    };
    connect(entry(mnuOptions, "mnuOpen", "&Open"), &QAction::triggered, this, &frmFileLoad::cmdOK_Click);
    mnuOptions->setDefaultAction(m_menu["mnuOpen"]);
    mnuOptions->addSeparator();
    QMenu* sendTo = mnuOptions->addMenu("Send &To");
    sendTo->setObjectName("mnuSendTo");
    connect(entry(sendTo, "mnuFloppy", "3\u00BD Floppy (A)"), &QAction::triggered, this,
            &frmFileLoad::mnuFloppy_Click);
    connect(entry(sendTo, "mnuRecycle", "Recycle &Bin"), &QAction::triggered, this,
            &frmFileLoad::mnuRecycle_Click);
    mnuOptions->addSeparator();
    connect(entry(mnuOptions, "mnuCut", "Cu&t"), &QAction::triggered, this, &frmFileLoad::mnuCut_Click);
    connect(entry(mnuOptions, "mnuCopy", "&Copy"), &QAction::triggered, this, &frmFileLoad::mnuCopy_Click);
    connect(entry(mnuOptions, "mnuPaste", "&Paste"), &QAction::triggered, this, &frmFileLoad::mnuPaste_Click);
    mnuOptions->addSeparator();
    connect(entry(mnuOptions, "mnuDelete", "&Delete"), &QAction::triggered, this,
            &frmFileLoad::mnuDelete_Click);
    // Has no handler and stays disabled.
    entry(mnuOptions, "mnuRename", "Rena&me")->setEnabled(false);
    mnuOptions->addSeparator();
    connect(entry(mnuOptions, "mnuProperties", "P&roperties"), &QAction::triggered, this,
            &frmFileLoad::mnuProperties_Click);
    // Nothing has been cut or copied yet; the two handlers for that enable Paste.
    m_menu["mnuPaste"]->setEnabled(false);
    m_menu["mnuFloppy"]->setEnabled(!m_context.FloppyFolder.empty());

    // Connected only now because QTabBar makes its first tab current while tabs are being added,
    // and tabFiles_Click uses widgets that did not exist then.
    connect(tabFiles, &QTabBar::currentChanged, this, &frmFileLoad::tabFiles_Click);
    connect(m_lists, &shared::ui::FolderLists::folderChanged, this,
            [this](const QString& folder) { Dir1_Change(ss(folder)); });
    connect(lvwData, &QTreeWidget::itemClicked, this, &frmFileLoad::lvwData_ItemClick);
    connect(lvwData, &QTreeWidget::itemDoubleClicked, this, &frmFileLoad::cmdOK_Click);
    connect(lvwData->header(), &QHeaderView::sectionClicked, this, &frmFileLoad::lvwData_ColumnClick);
    // For a scroll area the position arrives in viewport coordinates, so it is mapped through the
    // viewport; mapping through the tree itself would shift the menu by the header's height. The
    // entries' states are refreshed just before the menu appears.
    connect(lvwData, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        prepareOptionsMenu();
        mnuOptions->popup(lvwData->viewport()->mapToGlobal(at));
    });
    connect(grdProperties, &QTableWidget::cellClicked, this,
            [this](int row, int) { grdProperties_Click(row); });
    connect(cmdOK, &QPushButton::clicked, this, &frmFileLoad::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Opening: the data folder when it exists, else its drive's root; looked at off the window's
    // thread, and one on a share that does not answer opens on the root, said once shown.
    std::string start = m_context.DataFolder ? *m_context.DataFolder : std::string();
    if (!start.empty()) {
        // The lambda takes its own copy of the path, since the wait can be given up while the
        // lookup is still going on, and start is changed below.
        const auto isFolder = shared::askWithin(start, [start] {
            std::error_code ec;
            return fs::is_directory(start, ec);
        });
        // An empty result means no answer in time, whereas a result holding false means the path
        // was looked at and is no folder. The first falls back to the root, the second to the
        // drive of the path.
        if (!isFolder) {
            shared::ui::sayNotAnswering(this, start, shared::notAnsweringWords(start));
            start.clear();
        } else if (!*isFolder) {
            start = ss(shared::ui::driveOf(qs(start)));
        }
    }
    // Reached with an empty path when no data folder was given, when it was blank, or when its
    // share did not answer.
    if (start.empty()) start = ss(shared::ui::driveOf(qs("/")));
    setFolder(start);
}

void frmFileLoad::setFolder(const std::string& folder) {
    // The path's links and dots are resolved off the window's thread: a folder on a share that does
    // not answer in time is said, and the folder shown stays as it was.
    const auto canonical = shared::askWithin(folder, [folder] {
        // weakly_canonical accepts a path whose last parts do not exist. On any error the folder
        // is used as it was given.
        std::error_code ec;
        std::string resolved = fs::weakly_canonical(folder, ec).string();
        return ec ? folder : resolved;
    });
    if (!canonical) {
        shared::ui::sayNotAnswering(this, folder, shared::notAnsweringWords(folder));
        return;
    }
    m_lists->setDrive(qs(*canonical));
    m_lists->setFolder(qs(*canonical));
}

// The folder is noted whichever tab is shown, as Paste and OK use it too. On the Recent tab the
// list is left alone, and returning to Existing lists the noted folder.
void frmFileLoad::Dir1_Change(const std::string& folder) {
    m_folder = folder;
    if (CurrentTab == 0) ShowFileData();
}

void frmFileLoad::tabFiles_Click(int index) {
    // Set before the list is rebuilt, because folder changes and column clicks consult it to
    // decide whether they apply to the list.
    CurrentTab = index;
    const bool existing = index == 0;
    Dir1->setEnabled(existing);
    Drive1->setEnabled(existing);
    lblDrives->setVisible(existing);
    if (existing)
        ShowFileData();
    else
        ShowRecentData();
}

// Each file ends in one of three ways: a summary gives a normal row, a link whose target is no
// regular file gives none, and no answer in time gives a row with the unreadable summary.
void frmFileLoad::addEntries(const std::vector<ListedFile>& files) {
    // Holds the wordings already reported, so that several files on one silent share with the same
    // wording bring up one message and not one each.
    std::set<std::string> said;
    for (const ListedFile& file : files) {
        // The wait is bound to where the bytes lie, not to the listed path: a local link to a file
        // on a share has to be judged by that share.
        const auto summary = shared::askWithin(file.contents, [file]() -> std::optional<FileSummary> {
            std::error_code ec;
            if (file.link && !fs::is_regular_file(file.path, ec)) return std::nullopt;
            return SessionInfo(file.path);
        });
        if (summary) {
            // The outer optional says whether an answer came in time, the inner one whether the
            // entry is a file to list.
            if (*summary) addEntry(file, **summary);
            continue;
        }
        // The file stays visible and can be selected even though nothing could be read from it.
        addEntry(file, unreadableSummary());
        if (std::string words = shared::notAnsweringWords(file.contents); said.insert(words).second)
            sayFileNotAnswering(this, file.path, words);
    }
}

void frmFileLoad::addEntry(const ListedFile& file, const FileSummary& s) {
    const std::string& path = file.path;
    // Giving the tree as parent both appends the row and hands over its ownership.
    auto* item = new QTreeWidgetItem(lvwData);
    item->setText(0, qs(platform::upperCase(shared::StripPath(path))));
    item->setText(1, qs(s.Session));
    item->setText(2, qs(s.Driver));
    item->setText(3, qs(s.Car));
    item->setText(4, qs(s.Size));
    item->setText(5, qs(s.Date));
    item->setData(0, kPathRole, qs(path));
    item->setData(0, kContentsRole, qs(file.contents));
}

void frmFileLoad::ShowFileData() {
    const platform::ui::BusyCursor busy;
    lvwData->clear();
    // With no selected file OK does nothing, so a path from the former list cannot be returned
    // after the folder has changed.
    SelectedFile.clear();
    // Listed off the window's thread, a link's target not looked at (it may lie on another share):
    // a folder on a share that does not answer lists nothing, said.
    const std::string shown = m_folder;
    auto listed = shared::askWithin(shown, [shown] { return listDataFiles(shown); });
    if (!listed) {
        shared::ui::sayNotAnswering(this, shown, shared::notAnsweringWords(shown));
        return;
    }
    addEntries(*listed);
    lvwData->sortItems(m_sortColumn, m_ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
    lvwData->clearSelection();
    // The current outing's file is focused and selected.
    const core::AnalysisSession* session = m_context.Session;
    // Without a session there is no outing to look for, and the list is left with nothing
    // selected.
    if (!session) return;
    const core::FolderRecord& folder = session->currentFolder();
    const core::OutingRecord& current = folder.Outings[static_cast<std::size_t>(session->CurrentOuting)];
    const QString name = qs(shared::StripPath(current.DataFilePath));
    // The comparison is by bare name and ignores case, since column 0 holds the name in upper
    // case. An outing without a data file has an empty name and skips the loop.
    for (int i = 0; i < lvwData->topLevelItemCount() && !name.isEmpty(); ++i) {
        QTreeWidgetItem* item = lvwData->topLevelItem(i);
        if (item->text(0).compare(name, Qt::CaseInsensitive) == 0) {
            lvwData->scrollToItem(item);
            item->setSelected(true);
            lvwData->setCurrentItem(item);
            // Selecting a row from code does not emit itemClicked, so what lvwData_ItemClick does
            // for the user's click is repeated here.
            SelectedFile = ss(item->data(0, kPathRole).toString());
            ListFileDetails(SelectedFile);
            break;
        }
    }
}

// The rows keep the order of RecentFiles, as no sort is made on this tab, and no file is
// preselected.
void frmFileLoad::ShowRecentData() {
    const platform::ui::BusyCursor busy;
    lvwData->clear();
    SelectedFile.clear();
    std::vector<ListedFile> files;
    for (const auto& f : m_context.RecentFiles) {
        // Blank slots are skipped. The path stands for its own contents and is not marked as a
        // link, so addEntries asks for its summary directly.
        if (!f.empty()) files.push_back({f, f, false});
    }
    addEntries(files);
    lvwData->clearSelection();
}

// The clicked file alone drives the details and SelectedFile, even when several rows are selected.
void frmFileLoad::lvwData_ItemClick(QTreeWidgetItem* item) {
    if (!item) return;
    SelectedFile = ss(item->data(0, kPathRole).toString());
    ListFileDetails(SelectedFile);
}

// Each click turns the direction round, also when it lands on another column. On the Recent tab
// the choice is only remembered and takes effect when the folder is next listed.
void frmFileLoad::lvwData_ColumnClick(int column) {
    m_sortColumn = column;
    m_ascending = !m_ascending;
    if (CurrentTab == 0)
        lvwData->sortItems(m_sortColumn, m_ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

plot::LapDisplay frmFileLoad::lapDisplay() const {
    // Without a session a default lap display is used, so details can be shown before anything is
    // loaded.
    return m_context.Session ? plot::loadedLapDisplay(m_context.Session->Track) : plot::LapDisplay{};
}

void frmFileLoad::ListFileDetails(const std::string& path) {
    // Read off the window's thread: a file whose share does not answer in time shows nothing, said.
    const auto read = shared::askWithin(contentsOf(path),
                                        [path, minimum = m_context.MinimumLapTimeS, display = lapDisplay()] {
                                            // The qualifier is needed: a plain ListFileDetails
                                            // would name this member function and not the free one
                                            // that reads the file.
                                            return dialogs::ListFileDetails(path, minimum, display);
                                        });
    if (!read) {
        sayFileNotAnswering(this, path, shared::notAnsweringWords(contentsOf(path)));
        return;
    }
    const auto& details = *read;
    // A file that was reached but gave no details leaves the grid as it was.
    if (!details) return;
    for (int r = 0; r < kDetailRows; ++r) {
        const DetailRow& row = (*details)[static_cast<std::size_t>(r)];
        auto* label = new QTableWidgetItem(qs(row.Label));
        auto* value = new QTableWidgetItem(qs(row.Value));
        if (row.Heading) {
            QFont bold = label->font();
            bold.setBold(true);
            label->setFont(bold);
            label->setBackground(QColor(0xE0, 0xE0, 0xE0));
            value->setBackground(QColor(0xE0, 0xE0, 0xE0));
        }
        // The table owns its items and deletes the former one when a new one is set. Hiding
        // belongs to the row and not to its items, so a section the user folded stays folded for
        // the next file.
        grdProperties->setItem(r, 0, label);
        grdProperties->setItem(r, 1, value);
    }
}

// Searches the listed rows for the path. One that is not in the list is taken to lie where its
// name says.
std::string frmFileLoad::contentsOf(const std::string& path) const {
    for (int i = 0; i < lvwData->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvwData->topLevelItem(i);
        if (ss(item->data(0, kPathRole).toString()) == path)
            return ss(item->data(0, kContentsRole).toString());
    }
    return path;
}

void frmFileLoad::grdProperties_Click(int row) {
    // Each row is turned round from its own state, so a second click on the same row brings the
    // section back.
    for (int r : detailSectionRows(row)) grdProperties->setRowHidden(r, !grdProperties->isRowHidden(r));
}

// Walks the list from top to bottom, so the paths come in the order shown and not in the order
// they were selected. Trailing blanks are cut from each.
std::vector<std::string> frmFileLoad::selectedPaths() const {
    std::vector<std::string> paths;
    for (int i = 0; i < lvwData->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvwData->topLevelItem(i);
        if (!item->isSelected()) continue;
        const std::string p(platform::trimRight(ss(item->data(0, kPathRole).toString())));
        paths.push_back(p);
    }
    return paths;
}

// Serves the button, the menu's Open, a double click and Enter on the list. The folder is stored
// and remembered only here, so Cancel leaves both as they were, and the paths are gathered before
// the window closes.
void frmFileLoad::cmdOK_Click() {
    if (SelectedFile.empty()) return;
    if (m_context.DataFolder) *m_context.DataFolder = m_folder;
    m_lists->rememberFolder();
    m_chosen = selectedPaths();
    accept();
}

bool frmFileLoad::outingLoaded(const std::string& path) const {
    if (!m_context.Session) return false;
    for (const core::OutingRecord& o : m_context.Session->currentFolder().Outings) {
        // The paths are compared as exact strings, so the same file reached through another
        // spelling does not count as loaded.
        if (o.Loaded && o.DataFilePath == path) return true;
    }
    return false;
}

// Bundles what the file operations need from the window: questions, messages, the trash and the
// check for loaded outings. Two of the callbacks hold this window's pointer, so the bundle must
// not outlive it.
FileOperationServices frmFileLoad::operationServices() {
    FileOperationServices s;
    s.OutingLoaded = [this](const std::string& path) { return outingLoaded(path); };
    s.Message = [](const std::string& text, const std::string& title) {
        platform::ui::msgBox(qs(text), Buttons::OkOnly, Icon::Exclamation, qs(title));
    };
    s.Ask = [](const std::string& text, const std::string& title) {
        return platform::ui::msgBox(qs(text), Buttons::YesNo, Icon::Question, qs(title)) == Answer::Yes;
    };
    s.MoveToTrash = [](const std::string& path) { return QFile::moveToTrash(qs(path)); };
    s.NotAnswering = [this](const std::string& what, const std::string& path, const std::string& words) {
        // The order of the arguments differs from the callback's: what could not be reached comes
        // last here.
        sayFileNotAnswering(this, path, words, what);
    };
    return s;
}

// Selection changes do not update the menu, so the states are worked out each time it is about to
// open. Cut, Delete and Recycle Bin share one rule, decided by removalOffered from the number of
// selected files and the file last clicked.
void frmFileLoad::prepareOptionsMenu() {
    const bool offered =
        removalOffered(static_cast<int>(selectedPaths().size()), SelectedFile, operationServices());
    for (const char* name : {"mnuCut", "mnuDelete", "mnuRecycle"}) m_menu[name]->setEnabled(offered);
    m_menu["mnuProperties"]->setEnabled(!SelectedFile.empty() && m_context.Session);
}

void frmFileLoad::mnuProperties_Click() {
    // The chosen file's properties; it is neither loaded nor made the current outing.
    if (SelectedFile.empty() || !m_context.Session) return;
    mainwindow::ui::frmProperties properties(*m_context.Session, SelectedFile, lapDisplay(), this);
    properties.exec();
}

void frmFileLoad::mnuFloppy_Click() {
    const platform::ui::BusyCursor busy;
    // Nothing is listed again afterwards, unlike the operations that change the shown folder.
    SendToFloppy(selectedPaths(), m_context.FloppyFolder, operationServices());
}

void frmFileLoad::mnuRecycle_Click() {
    // A false result leaves the list, and with it the selection, as it was.
    if (SendToTrash(selectedPaths(), operationServices())) ShowFileData();
}

void frmFileLoad::mnuCut_Click() {
    // Copy works the same way: the selected paths go into m_clipboard, which PasteFiles reads
    // later, so changing the selection or folder in between does not alter what is pasted.
    CutFiles(m_clipboard, selectedPaths());
    m_menu["mnuPaste"]->setEnabled(true);
}

void frmFileLoad::mnuCopy_Click() {
    CopyFiles(m_clipboard, selectedPaths());
    m_menu["mnuPaste"]->setEnabled(true);
}

void frmFileLoad::mnuPaste_Click() {
    const platform::ui::BusyCursor busy;
    // The target is the folder last shown, m_folder. When PasteFiles returns false, both the list
    // and the Paste entry stay as they are.
    if (!PasteFiles(m_clipboard, m_folder, operationServices())) return;
    // The clipboard itself says after a paste whether it can be used again.
    m_menu["mnuPaste"]->setEnabled(m_clipboard.PasteEnabled);
    ShowFileData();
}

void frmFileLoad::mnuDelete_Click() {
    if (DeleteFiles(selectedPaths(), SelectedFile, operationServices())) ShowFileData();
}

// Watches the file list, on which the constructor installed it, for both the main Enter key and
// the one on the keypad. Returning true ends the key's handling, so the tree does not act on it as
// well; other events take their normal course.
bool frmFileLoad::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == lvwData && enter) {
            cmdOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<std::vector<std::string>> showFileLoad(FileLoadContext context, const std::string& caption,
                                                     QWidget* parent) {
    frmFileLoad dialog(std::move(context), caption, parent);
    // The result of exec is not used, as the dialog's chosenFiles carries the outcome, which
    // cmdOK_Click sets.
    dialog.exec();
    return dialog.chosenFiles();
}

}  // namespace analysis::dialogs::ui

#include "moc_frmFileLoad.cpp"
