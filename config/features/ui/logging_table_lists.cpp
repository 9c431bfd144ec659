/*
 * Gives the logger windows a list whose items each carry an integer tag in column 0's user role.
 * Callers identify entries by that tag and not by row position, because sorting by a heading moves
 * the items. Mouse and keyboard events end in the optional callbacks editCurrent, tagChosen and
 * typed, which the owning window sets. setRows rebuilds the items and restores the current one
 * without reporting it as a user's choice.
 */
#include "config/features/ui/logging_table_lists.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QScopedValueRollback>
#include <QStyle>

#include "platform/ui/message_box.h"
#include "shared/channel_lists.h"
#include "shared/ui/form_util.h"
#include "shared/ui/heading_sort.h"

namespace config::features::ui {

using shared::ui::qs;

FeatureList::FeatureList(const char* objectName, const std::vector<ListColumn>& columns, bool multiSelect,
                         QWidget* parent)
    : QTreeWidget(parent) {
    setObjectName(objectName);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    QStringList headings;
    for (const auto& c : columns) headings << c.Caption;
    setHeaderLabels(headings);
    for (std::size_t i = 0; i < columns.size(); ++i)
        setColumnWidth(static_cast<int>(i), shared::ui::px(columns[i].WidthTwips));
    // Keeps the last column at the width it was given instead of filling the rest of the list.
    header()->setStretchLastSection(false);
    shared::ui::sortOnHeadingClicks(this);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (editCurrent) editCurrent();
    });
    // A click and a keyboard move alike make an item the current one: Enter edits what is
    // highlighted. A rebuild puts its own current item back (setRows).
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The item is null when the current item goes away, as when the list is cleared, and that
        // is not reported.
        if (item && tagChosen && !m_rebuilding) tagChosen(item->data(0, Qt::UserRole).toInt());
    });
}

void FeatureList::setRows(const std::vector<ListRow>& rows, int currentTag) {
    static const QStyle::StandardPixmap images[8] = {
        QStyle::SP_FileIcon,          QStyle::SP_DriveHDIcon,  QStyle::SP_DialogApplyButton,
        QStyle::SP_MessageBoxWarning, QStyle::SP_ComputerIcon, QStyle::SP_FileDialogInfoView,
        QStyle::SP_DriveNetIcon,      QStyle::SP_DriveCDIcon};
    // Clearing the list and selecting an item both change the current item. Without this flag
    // tagChosen would run in the middle of a rebuild and could replace the owner's current entry.
    // The rollback resets the flag on leaving the function.
    const QScopedValueRollback<bool> rebuilding(m_rebuilding, true);
    clear();
    for (const auto& row : rows) {
        auto* item = new QTreeWidgetItem(this);
        for (std::size_t c = 0; c < row.Texts.size(); ++c)
            item->setText(static_cast<int>(c), qs(row.Texts[c]));
        item->setData(0, Qt::UserRole, row.Tag);
        // The mask keeps the index within the eight images, so class 9 shows the same icon as
        // class 1. Class 8 wraps to the first image, while class 0 itself gets no icon.
        if (row.IconClass > 0) item->setIcon(0, style()->standardIcon(images[row.IconClass & 7]));
    }
    selectTag(currentTag);
}

// Picks the first item with the tag; a tag not in the list leaves the selection and current item
// as they are. Called outside setRows, a change of current item here does reach tagChosen.
void FeatureList::selectTag(int tag) {
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* item = topLevelItem(i);
        if (item->data(0, Qt::UserRole).toInt() != tag) continue;
        // In a multiple selection list the rows selected before would otherwise be able to stay
        // selected beside the new one.
        clearSelection();
        setCurrentItem(item);
        item->setSelected(true);
        scrollToItem(item);
        return;
    }
}

std::vector<int> FeatureList::selectedTags() const {
    std::vector<int> tags;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->isSelected()) tags.push_back(topLevelItem(i)->data(0, Qt::UserRole).toInt());
    }
    return tags;
}

int FeatureList::currentTag(int none) const {
    const QTreeWidgetItem* item = currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : none;
}

std::vector<int> FeatureList::actedOn() const {
    const QTreeWidgetItem* item = currentItem();
    // With tags 3 and 4 selected and the highlight moved by Ctrl+arrow to 7, the result is 7
    // alone; with the highlight on 4 it is 3 and 4. With no current item the selection is
    // returned, which may be empty.
    if (!item || item->isSelected()) return selectedTags();
    return {item->data(0, Qt::UserRole).toInt()};
}

int FeatureList::tagOf(int row) const {
    auto* item = topLevelItem(row);
    // A row outside the list has no item and gives -1.
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void FeatureList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (editCurrent) editCurrent();
        // Enter is consumed even when no editCurrent is set, so it doesn't travel on to a dialog
        // and press its default button.
        return;
    }
    // Escape is never offered to typed, so filter typing cannot swallow the key that closes a
    // dialog.
    if (event->key() != Qt::Key_Escape && typed && typed(event->key(), event->modifiers())) return;
    QTreeWidget::keyPressEvent(event);
}

void FeatureList::mouseReleaseEvent(QMouseEvent* event) {
    // The base class finishes handling the release before the editor opens from it.
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton && editOnRightButton && editCurrent) editCurrent();
}

void FilterBar::show(const std::string& filter) {
    const shared::FilterPanes panes = shared::filterPanes(filter);
    Caption->setEnabled(panes.Enabled);
    Text->setEnabled(panes.Enabled);
    Text->setText(qs(panes.Text));
}

// The labels are children of the bar and the bar is a child of `parent`, so Qt frees them; the
// returned struct holds plain pointers and may be copied.
FilterBar makeFilterBar(QWidget* parent) {
    FilterBar f;
    f.Bar = new QStatusBar(parent);
    f.Bar->setObjectName("stbFilter");
    f.Bar->setSizeGripEnabled(false);
    f.Caption = new QLabel("Filter :", f.Bar);
    f.Text = new QLabel("(None)", f.Bar);
    f.Text->setObjectName("stbFilterText");
    f.Bar->addWidget(f.Caption);
    f.Bar->addWidget(f.Text, 1);
    return f;
}

QString featureCaption(const char* title, int car) { return QString("%1 (%2)").arg(title).arg(car); }

QString entryCaption(const char* title, const std::string& entry, int car) {
    return QString("%1 : %2 - car %3").arg(title, qs(entry)).arg(car);
}

void showRefusal(const std::string& title, const std::string& text) {
    platform::ui::msgBox(qs(text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation, qs(title));
}

}  // namespace config::features::ui

#include "moc_logging_table_lists.cpp"
