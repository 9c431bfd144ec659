#include "config/features/ui/feature_list.h"

#include <algorithm>

#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

#include "shared/channel_ids.h"
#include "shared/ui/form_util.h"
#include "shared/ui/heading_sort.h"

namespace config::features::ui {

namespace {

// The small picture of a channel id class: a square in the class's colour.
QIcon classIcon(int channelClass) {
    static const QColor colours[] = {
        Qt::gray,          QColor(0, 128, 0),   QColor(0, 0, 192),  QColor(128, 0, 128),
        QColor(192, 0, 0), QColor(0, 128, 128), QColor(160, 96, 0), QColor(64, 64, 64)};
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(1, 1, 10, 10, colours[std::clamp(channelClass, 0, 7)]);
    return QIcon(picture);
}

constexpr int kTagRole = Qt::UserRole;

}  // namespace

void fillFeatureList(QTreeWidget* list, const std::vector<EntryRow>& rows, int currentTag) {
    list->clear();
    QTreeWidgetItem* current = nullptr;
    for (std::size_t tag = 0; tag < rows.size(); ++tag) {
        const EntryRow& row = rows[tag];
        QStringList texts{shared::ui::qs(row.Name), shared::ui::qs(row.Units)};
        for (const auto& cell : row.Columns) texts << shared::ui::qs(cell);
        auto* item = new QTreeWidgetItem(list, texts);
        item->setData(0, kTagRole, static_cast<int>(tag));
        item->setIcon(0, classIcon(shared::ChannelClass(row.Id)));
        if (static_cast<int>(tag) == currentTag) current = item;
    }
    if (current) {
        list->setCurrentItem(current);
        list->scrollToItem(current);
    }
}

int selectedTag(const QTreeWidget* list) {
    const auto* item = list->currentItem();
    return item ? item->data(0, kTagRole).toInt() : -1;
}

QStringList rowTexts(const QTreeWidget* list, int row) {
    QStringList texts;
    const auto* item = list->topLevelItem(row);
    if (!item) return texts;
    for (int c = 0; c < item->columnCount(); ++c) texts << item->text(c);
    return texts;
}

EntryListWindow::EntryListWindow(shared::ui::ChannelContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {}

QTreeWidget* EntryListWindow::makeList(const char* name, const std::vector<ListColumn>& columns, int left,
                                       int top, int width, int height) {
    m_list = new QTreeWidget(this);
    m_list->setObjectName(name);
    shared::ui::place(m_list, left, top, width, height);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setColumnCount(static_cast<int>(columns.size()));
    QStringList captions;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        captions << columns[i].Caption;
        m_list->setColumnWidth(static_cast<int>(i), shared::ui::px(columns[i].WidthTwips));
    }
    m_list->setHeaderLabels(captions);
    shared::ui::sortOnHeadingClicks(m_list);
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemClicked, this, [this] { m_current = selectedTag(m_list); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
        m_current = selectedTag(m_list);
        EditOneChannel();
    });
    return m_list;
}

void EntryListWindow::LoadChannelData() { fillFeatureList(m_list, rows(), m_current); }

void EntryListWindow::selectEntry(int index) {
    m_current = index;
    LoadChannelData();
}

void EntryListWindow::EditOneChannel() {
    if (editEntry && editEntry(m_current)) LoadChannelData();
}

bool EntryListWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (selectedTag(m_list) >= 0) m_current = selectedTag(m_list);
            EditOneChannel();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace config::features::ui
