#include "shared/ui/folder_lists.h"

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeView>

#include "platform/ui/message_box.h"
#include "shared/folder_paths.h"
#include "shared/share_answer.h"
#include "shared/ui/folder_tree_model.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

namespace {

// Whether `path` is an existing folder, asked off the window's thread within the bound; nothing when
// its share did not answer in time.
std::optional<bool> lookIsFolder(const std::string& path) {
    return shared::askWithin(path, [path] {
        auto exists = shared::DirectoryExists(path);
        struct stat info {};
        return exists.ok() && *exists && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    });
}

// A remembered folder may stand on a share that does not answer, which counts as no folder.
bool isFolder(const std::string& path) { return !path.empty() && lookIsFolder(path).value_or(false); }

// File systems of the kernel's own, and those mounted under its folders, which hold no one's files.
bool isSystemsOwn(const shared::MountedFileSystem& m) {
    static const QStringList kTypes{
        "proc",    "sysfs",       "cgroup",     "cgroup2",   "devpts",     "devtmpfs", "mqueue",
        "debugfs", "tracefs",     "securityfs", "pstore",    "bpf",        "configfs", "fusectl",
        "autofs",  "binfmt_misc", "efivarfs",   "hugetlbfs", "rpc_pipefs", "nsfs",     "selinuxfs"};
    if (kTypes.contains(qs(m.type))) return true;
    const QString point = qs(m.point);
    for (const QString under : {"/proc", "/sys", "/dev"})
        if (point == under || point.startsWith(under + "/")) return true;
    // A stick or disk the desktop mounts lies under /run/media; the rest of /run is the system's.
    return (point == "/run" || point.startsWith("/run/")) && !point.startsWith("/run/media/");
}

}  // namespace

void sayNotAnswering(QWidget* window, const std::string& folder, const std::string& words) {
    const QString text = qs(shared::cannotBeReached("The folder", folder, words));
    QTimer::singleShot(0, window, [window, text] {
        platform::ui::msgBox(text, platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                             window->windowTitle());
    });
}

bool isFolderSaying(const std::string& path, QWidget* window) {
    if (path.empty()) return false;
    // One look decides and, past its bound, is said: a share that stops answering after an earlier
    // look answered is not taken for a folder that is not there.
    const auto folder = lookIsFolder(path);
    if (!folder) sayNotAnswering(window, path, shared::notAnsweringWords(path));
    return folder.value_or(false);
}

QString driveOf(const QString& path) {
    // From the mount table as text: looking the folder up would wait on a share that does not answer.
    return qs(
        shared::fileSystemHoldingText(ss(QDir::cleanPath(QDir::current().absoluteFilePath(path)))).point);
}

QStringList driveList() {
    // The mount table read as text: no volume is asked its size or state, so a share that does not
    // answer is listed like any other and is refused only when chosen.
    QStringList drives;
    for (const shared::MountedFileSystem& volume : shared::mountedFileSystems()) {
        const QString root = qs(volume.point);
        if (!isSystemsOwn(volume) && !drives.contains(root)) drives.push_back(root);
    }
    if (!drives.contains(QDir::rootPath())) drives.push_back(QDir::rootPath());
    return drives;
}

FolderLists::FolderLists(QWidget* parent, RememberedFolders& remembered)
    : QObject(parent), m_remembered(remembered) {
    // Each folder's subfolders are listed as it is opened, off the window's thread: one on a share
    // that does not answer lists nothing and is said, the window going on.
    m_model = new FolderTreeModel(this);
    Dir1 = new QTreeView(parent);
    Dir1->setObjectName("Dir1");
    Dir1->setModel(m_model);
    Dir1->setHeaderHidden(true);
    connect(m_model, &FolderTreeModel::notAnswering, this,
            [parent](const QString& folder, const QString& words) {
                sayNotAnswering(parent, ss(folder), ss(words));
            });

    Drive1 = new QComboBox(parent);
    Drive1->setObjectName("Drive1");
    Drive1->addItems(driveList());

    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (m_revealing) return;
                const QString path = index.isValid() ? m_model->filePath(index) : QString();
                if (!path.isEmpty() && path != m_folder) setFolder(path);
            });
    connect(Drive1, &QComboBox::activated, this, &FolderLists::Drive1_Change);

    // A sort moves the rows under the view: until the user moves in the list, each sort shows the
    // folder again.
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &FolderLists::keepFolderInView);
    connect(Dir1->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { m_keepInView = false; });
    Dir1->installEventFilter(this);
    Dir1->viewport()->installEventFilter(this);
}

void FolderLists::setDrive(const QString& path) {
    const QString root = driveOf(path);
    int entry = Drive1->findText(root);
    if (entry < 0) {
        Drive1->addItem(root);
        entry = Drive1->count() - 1;
    }
    const QSignalBlocker quiet(Drive1);
    Drive1->setCurrentIndex(entry);
}

void FolderLists::setFolder(const QString& folder) {
    m_folder = folder;
    m_keepInView = true;
    revealFolder();
    emit folderChanged(m_folder);
}

void FolderLists::revealFolder() {
    const QModelIndex index = m_model->indexOf(m_folder);
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) Dir1->expand(up);
    {
        // Heard by the view, which paints again each row the selection leaves and enters; not
        // taken as the user's move to another folder.
        const QScopedValueRollback revealing(m_revealing, true);
        Dir1->setCurrentIndex(index);
    }
    Dir1->scrollTo(index);
}

void FolderLists::keepFolderInView() {
    if (m_keepInView) revealFolder();
}

bool FolderLists::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress: m_keepInView = false; break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

void FolderLists::rememberFolder() {
    const int entry = Drive1->currentIndex();
    if (entry >= 0 && entry < static_cast<int>(m_remembered.size())) {
        m_remembered[static_cast<std::size_t>(entry)] = ss(m_folder);
    }
}

void FolderLists::Drive1_Change(int index) {
    const QString root = Drive1->itemText(index);
    const std::string rootPath = ss(root);
    // Asked off the window's thread: a share that does not answer is said, naming it.
    const auto ready = shared::askWithin(rootPath, [rootPath] {
        struct stat info {};
        return ::stat(rootPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
               ::access(rootPath.c_str(), R_OK | X_OK) == 0;
    });
    if (!ready || !*ready) {
        platform::ui::msgBox(ready ? QStringLiteral("Disk or drive not ready")
                                   : "Disk or drive not ready\n" + qs(shared::notAnsweringSentence(rootPath)),
                             platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation, "File Open");
        setDrive(m_folder);
        return;
    }
    const bool known = index >= 0 && index < static_cast<int>(m_remembered.size());
    const std::string remembered = known ? m_remembered[static_cast<std::size_t>(index)] : std::string();
    setFolder(isFolder(remembered) ? qs(remembered) : root);
}

}  // namespace shared::ui

#include "moc_folder_lists.cpp"
