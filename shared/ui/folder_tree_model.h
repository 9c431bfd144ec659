#pragma once
// The folder tree of the programs' folder choosers: the folders of the computer from "/" down, the
// subfolders of each listed as it is opened, off the window's thread and waited for up to a bound
// (shared::askWithin). A folder whose file system does not answer in time lists nothing, and the
// model says so (notAnswering); no call of the model waits on a file system on the window's thread,
// and no folder is watched.

#include <QIcon>
#include <QModelIndex>
#include <QStandardItemModel>
#include <QString>

namespace shared::ui {

class FolderTreeModel : public QStandardItemModel {
    Q_OBJECT
public:
    explicit FolderTreeModel(QObject* parent = nullptr);

    /// The row of a folder (an absolute path), each folder on the way listed as it is reached;
    /// invalid when a folder on the way does not hold it, or did not answer (said: notAnswering).
    QModelIndex indexOf(const QString& folder);
    /// The folder a row stands for.
    QString filePath(const QModelIndex& index) const;

    /// A folder not yet listed may hold folders; a listed one holds those listed.
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    /// Lists the subfolders of a folder being opened.
    void fetchMore(const QModelIndex& parent) override;

signals:
    /// The file system of `folder` did not answer a listing, or a look on the way to a folder
    /// (indexOf), in time: `words` name it (shared::notAnsweringWords). A listing is said once per
    /// folder: it stays listed as empty.
    void notAnswering(const QString& folder, const QString& words);

private:
    /// Lists the subfolders of a folder's row not yet listed; false when its file system did not
    /// answer in time.
    bool list(QStandardItem* item);
    /// A row for a folder under `parent`.
    QStandardItem* addFolder(QStandardItem* parent, const QString& name, const QString& path);

    QIcon m_icon;
};

}  // namespace shared::ui
