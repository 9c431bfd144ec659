#include "shared/ui/folder_tree_model.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QStyle>

#include "shared/share_answer.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

namespace {

constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kListedRole = Qt::UserRole + 2;
// The folder's listing did not answer in time, and was said.
constexpr int kSilentRole = Qt::UserRole + 3;

std::string joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// What one listing of a folder found, by the types its entries carry: nothing else is looked up in
// it, so a share mounted on a subfolder is listed without being asked.
struct Entries {
    std::vector<std::string> folders;
    // A link, or an entry of no known type, with the path to look at to tell whether it is a folder
    // (a link's target as its text reads), asked on its own file system.
    std::vector<std::pair<std::string, std::string>> unsure;
};

Entries listFolder(const std::string& folder) {
    Entries found;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        // Hidden folders, "." and ".." are not listed.
        if (name.empty() || name[0] == '.') continue;
        const std::string path = joined(folder, name);
        if (entry->d_type == DT_DIR) {
            found.folders.push_back(name);
        } else if (entry->d_type == DT_UNKNOWN) {
            found.unsure.emplace_back(name, path);
        } else if (entry->d_type == DT_LNK) {
            std::string target(4096, '\0');
            const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
            if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) continue;
            target.resize(static_cast<std::size_t>(length));
            found.unsure.emplace_back(name, target[0] == '/' ? target : joined(folder, target));
        }
    }
    return found;
}

// Whether `path` is a folder, asked on the file system its text names, within the bound; nothing
// when that did not answer in time.
std::optional<bool> isFolderWithin(const std::string& path) {
    return askWithin(path, [path] {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    });
}

}  // namespace

FolderTreeModel::FolderTreeModel(QObject* parent) : QStandardItemModel(parent) {
    if (auto* style = QApplication::style()) m_icon = style->standardIcon(QStyle::SP_DirIcon);
    addFolder(invisibleRootItem(), QDir::rootPath(), QDir::rootPath());
}

QStandardItem* FolderTreeModel::addFolder(QStandardItem* parent, const QString& name, const QString& path) {
    auto* row = new QStandardItem(m_icon, name);
    row->setEditable(false);
    row->setData(path, kPathRole);
    row->setData(false, kListedRole);
    parent->appendRow(row);
    return row;
}

bool FolderTreeModel::list(QStandardItem* item) {
    item->setData(true, kListedRole);
    const std::string folder = ss(item->data(kPathRole).toString());
    const auto entries = askWithin(folder, [folder] { return listFolder(folder); });
    if (!entries) {
        item->setData(true, kSilentRole);
        emit notAnswering(qs(folder), qs(notAnsweringWords(folder)));
        return false;
    }
    QStringList names;
    for (const std::string& name : entries->folders) names << qs(name);
    // A link into a share that does not answer is left out.
    for (const auto& [name, look] : entries->unsure)
        if (isFolderWithin(look).value_or(false)) names << qs(name);
    QCollator order;
    order.setNumericMode(true);
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(), order);
    for (const QString& name : names) addFolder(item, name, qs(joined(folder, ss(name))));
    return true;
}

QModelIndex FolderTreeModel::indexOf(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    QStandardItem* at = item(0);
    if (!clean.startsWith('/') || !at) return {};
    for (const QString& name : clean.split('/', Qt::SkipEmptyParts)) {
        if (!at->data(kListedRole).toBool() && !list(at)) return {};
        QStandardItem* next = nullptr;
        for (int r = 0; r < at->rowCount() && !next; ++r)
            if (at->child(r)->text() == name) next = at->child(r);
        if (!next) {
            // A hidden folder, or one made since the listing: taken when it is a folder; one whose
            // file system does not answer in time is said, unless the listing it is missing from
            // already was.
            const std::string path = joined(ss(at->data(kPathRole).toString()), ss(name));
            const auto isFolder = isFolderWithin(path);
            if (!isFolder && !at->data(kSilentRole).toBool())
                emit notAnswering(qs(path), qs(notAnsweringWords(path)));
            if (!isFolder || !*isFolder) return {};
            next = addFolder(at, name, qs(path));
        }
        at = next;
    }
    return at->index();
}

QString FolderTreeModel::filePath(const QModelIndex& index) const {
    const QStandardItem* row = itemFromIndex(index);
    return row ? row->data(kPathRole).toString() : QString();
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    const QStandardItem* row = parent.isValid() ? itemFromIndex(parent) : nullptr;
    if (!row) return QStandardItemModel::hasChildren(parent);
    return !row->data(kListedRole).toBool() || row->rowCount() > 0;
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    const QStandardItem* row = parent.isValid() ? itemFromIndex(parent) : nullptr;
    return row && !row->data(kListedRole).toBool();
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent)) list(itemFromIndex(parent));
}

}  // namespace shared::ui

#include "moc_folder_tree_model.cpp"
