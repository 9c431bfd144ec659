/*
 * Lets the user pick one entry from a list narrowed by typed keys, or rename channel groups in an
 * editable box. Each list dialog hands the shared base a source function over its table; the base
 * builds the controls and, when a key changes the filter, asks that source again and rebuilds the
 * list. The derived constructors make the first load, so the list is filled before the dialog is
 * shown. The tables and the name array are held by reference and must outlive their dialog.
 */
#include "shared/ui/channel_pickers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "shared/calibration_library.h"
#include "shared/ui/form_util.h"
#include "shared/ui/list_keys.h"

namespace shared::ui {

// Builds the controls but leaves the list empty until LoadChannels runs. Without a status bar both
// panes stay null, though typed keys still filter.
ChannelListPicker::ChannelListPicker(const char* objectName, const char* caption, const char* label,
                                     ItemSource source, bool statusBar, std::int16_t preselect,
                                     QWidget* parent)
    : QDialog(parent), m_source(std::move(source)), m_preselect(preselect) {
    setObjectName(objectName);
    setWindowTitle(caption);
    setFixedSize(shared::ui::px(5000), shared::ui::px(4200));
    auto* l = new QLabel(label, this);
    place(l, 120, 60, 3000, 240);
    lstChannels = new QListWidget(this);
    lstChannels->setObjectName("lstChannels");
    place(lstChannels, 120, 300, 3300, 3300);
    // Key presses reach eventFilter before the list, so letters narrow the list instead of
    // starting its built-in search.
    lstChannels->installEventFilter(this);
    l->setBuddy(lstChannels);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    place(ok, 3600, 300, 1200, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 3600, 780, 1200, 375);
    if (statusBar) {
        m_pane1 = new QLabel("Filter :", this);
        m_pane1->setObjectName("stbFilter1");
        place(m_pane1, 60, 3720, 1000, 300);
        m_pane2 = new QLabel("(None)", this);
        m_pane2->setObjectName("stbFilter2");
        place(m_pane2, 1100, 3720, 3000, 300);
    }
    connect(ok, &QPushButton::clicked, this, &ChannelListPicker::choose);
    connect(cancel, &QPushButton::clicked, this, &ChannelListPicker::reject);
    connect(lstChannels, &QListWidget::itemDoubleClicked, this, &ChannelListPicker::choose);
}

void ChannelListPicker::LoadChannels() {
    lstChannels->clear();
    const auto items = m_source(m_filter);
    for (const auto& item : items) {
        auto* row = new QListWidgetItem(qs(item.Text), lstChannels);
        // A row's position shifts with the filter, so the row carries its id for choose() to read.
        row->setData(Qt::UserRole, item.Data);
    }
    // The lookup starts from m_preselect after every rebuild, so a row the user moved to is not
    // kept when the filter changes.
    if (!items.empty()) lstChannels->setCurrentRow(itemOfData(items, m_preselect, 0));
    // Both panes are created together, so testing one covers both.
    if (m_pane1) {
        const FilterPanes panes = filterPanes(m_filter);
        m_pane1->setEnabled(panes.Enabled);
        m_pane2->setEnabled(panes.Enabled);
        m_pane2->setText(qs(panes.Text));
    }
}

void ChannelListPicker::typeKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        choose();
        return;
    }
    // The source is asked again only when applyFilterKey returns true; other keys leave the list
    // and its current row alone.
    if (shared::applyFilterKey(m_filter, shared::ui::listKeyOf(key, modifiers))) LoadChannels();
}

bool ChannelListPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstChannels && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Escape goes on to the list and from there to the dialog, which closes through reject().
        if (key->key() == Qt::Key_Escape) return QDialog::eventFilter(watched, event);
        // Movement keys keep their normal effect in the list. Every other key ends in this filter,
        // Tab included.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
            key->key() == Qt::Key_PageDown || key->key() == Qt::Key_Home || key->key() == Qt::Key_End) {
            return QDialog::eventFilter(watched, event);
        }
        QCoreApplication::processEvents();
        typeKey(key->key(), key->modifiers());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// An empty list (a filter that matches nothing) chooses nothing: the result is -1.
void ChannelListPicker::choose() {
    auto* item = lstChannels->currentItem();
    m_result = item ? static_cast<std::int16_t>(item->data(Qt::UserRole).toInt()) : -1;
    // done() does not pass through reject(), so the result set above stands.
    done(item ? Accepted : Rejected);
}

// QDialog brings Escape and the close box here as well as Cancel, so a highlighted row is not
// returned.
void ChannelListPicker::reject() {
    m_result = -1;
    QDialog::reject();
}

frmChlAnalog::frmChlAnalog(const shared::CarChannelTable& car, QWidget* parent)
    : ChannelListPicker(
          "frmChlAnalog", "Analog Channels",
          "&Available Channels :", [&car](const std::string& f) { return analogPickItems(car, f); }, true, -1,
          parent) {
    LoadChannels();
}

frmChannels::frmChannels(const shared::CarChannelTable& car, std::int16_t currentId, QWidget* parent)
    : ChannelListPicker(
          "frmChannels", "Select Channel",
          "&Available Channels :", [&car](const std::string& f) { return channelPickItems(car, f); }, true,
          currentId, parent) {
    LoadChannels();
}

frmChlDefID::frmChlDefID(const shared::ChannelDescriptorTable& table, QWidget* parent)
    : frmChlDefID(table, -1, parent) {}

// The filter still works here, but without a status bar it is not shown.
frmChlDefID::frmChlDefID(const shared::ChannelDescriptorTable& table, std::int16_t current, QWidget* parent)
    : ChannelListPicker(
          "frmChlDefID", "Definition  ID's",
          "&Definitions :", [&table](const std::string& f) { return definitionPickItems(table, f); }, false,
          current, parent) {
    LoadChannels();
}

// Wraps the write in one that gives true, so OK always closes the dialog. The explicit
// std::function<bool()> selects the other constructor; an empty `write` is allowed.
frmGroupNames::frmGroupNames(std::array<std::string, shared::kChannelGroupCount>& names,
                             std::function<void()> write, QWidget* parent)
    : frmGroupNames(names, std::function<bool()>([write = std::move(write)] {
                        if (write) write();
                        return true;
                    }),
                    parent) {}

frmGroupNames::frmGroupNames(std::array<std::string, shared::kChannelGroupCount>& names,
                             std::function<bool()> write, QWidget* parent)
    : QDialog(parent), m_names(names), m_write(std::move(write)) {
    setObjectName("frmGroupNames");
    setWindowTitle("Group Names");
    setFixedSize(shared::ui::px(4200), shared::ui::px(1500));
    auto* l = new QLabel("&Name :", this);
    place(l, 120, 60, 2000, 240);
    cboGroup = new QComboBox(this);
    cboGroup->setObjectName("cboGroup");
    cboGroup->setEditable(true);
    // Enter must not add entries: an item's index is also its group's index in the array.
    cboGroup->setInsertPolicy(QComboBox::NoInsert);
    place(cboGroup, 120, 300, 2500, 315);
    l->setBuddy(cboGroup);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    place(ok, 2800, 300, 1200, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 2800, 780, 1200, 375);
    for (const auto& n : names) cboGroup->addItem(qs(n));
    cboGroup->setCurrentIndex(0);
    // The box itself takes the keys (its line edit passes its focus on to it); Enter must end
    // there, before the dialog takes it for OK.
    cboGroup->installEventFilter(this);
    // `activated` comes from the user's choice, not from setCurrentIndex in code. m_remembered
    // thus names the entry that typed text belongs to: pick index 2, type Fuel, press Enter, and
    // item 2 becomes Fuel.
    connect(cboGroup, &QComboBox::activated, this, [this](int index) { m_remembered = index; });
    connect(ok, &QPushButton::clicked, this, &frmGroupNames::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &frmGroupNames::reject);
}

bool frmGroupNames::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cboGroup && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QString text = cboGroup->currentText();
            cboGroup->setItemText(m_remembered, text);
            cboGroup->setCurrentIndex(m_remembered);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmGroupNames::cmdOK_Click() {
    // Takes in text typed without Enter, which is not yet in any item.
    cboGroup->setItemText(m_remembered, cboGroup->currentText());
    for (int i = 0; i < cboGroup->count() && i < static_cast<int>(m_names.size()); ++i) {
        m_names[static_cast<std::size_t>(i)] = ss(cboGroup->itemText(i));
    }
    // The names are copied first, so a write that reads the caller's array finds the new ones. On
    // false the dialog stays open and the copied names are not taken back here.
    if (m_write && !m_write()) return;
    m_accepted = true;
    accept();
}

void frmGroupNames::reject() {
    m_accepted = false;
    QDialog::reject();
}

}  // namespace shared::ui

#include "moc_channel_pickers.cpp"
