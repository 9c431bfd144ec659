#include "platform/ui/save_dialog.h"

#include <QHeaderView>
#include <QTreeView>

namespace platform::ui {

namespace {

// "Ascii (*.ASC)|*.ASC" becomes the name filter "Ascii (*.ASC)"; a description that does not
// name its pattern gets it appended, so the list shows what it matches.
QStringList qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& text = parts[i];
        const QString pattern = QString(parts[i + 1]).replace(';', ' ');
        filters.append(text.endsWith("(" + pattern + ")") ? text : text + " (" + pattern + ")");
    }
    return filters;
}

}  // namespace

SaveDialog::SaveDialog(const SaveDialogSetup& setup, QWidget* parent)
    : FileDialog(parent, setup.title, setup.directory) {
    setObjectName("CMDialog1");
    setOption(QFileDialog::DontConfirmOverwrite);  // asked in mayTake(), through the facade
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    const QStringList filters = qtNameFilters(setup.filter);
    if (!filters.isEmpty()) {
        setNameFilters(filters);
        selectNameFilter(filters.value(setup.filterIndex - 1, filters.first()));
    }
    selectFile(setup.fileName);
}

void SaveDialog::showEvent(QShowEvent* event) {
    // The file list shows its size, type and date whole wherever the dialog has room for them,
    // whatever widths the dialog remembers from before; the name takes the rest.
    if (auto* files = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = files->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    QFileDialog::showEvent(event);
}

bool SaveDialog::mayTake(const QString& path, const Looked& looked) {
    return !looked.exists || looked.isDir || askToReplace(path);
}

std::optional<SaveDialogChoice> SaveDialog::choice() const {
    const QStringList files = chosen();
    if (files.isEmpty() || files.first().isEmpty()) return std::nullopt;
    const auto index = nameFilters().indexOf(selectedNameFilter());
    return SaveDialogChoice{files.first(), index < 0 ? 1 : static_cast<int>(index) + 1};
}

std::optional<SaveDialogChoice> showSaveDialog(QWidget* parent, const SaveDialogSetup& setup) {
    SaveDialog dialog(setup, parent);
    dialog.exec();
    return dialog.choice();
}

}  // namespace platform::ui

#include "moc_save_dialog.cpp"
