/*
 * Lets the user pick one name from the vector it was given and keeps the pick as a position in
 * that vector. Keys typed in the list change a prefix, and LoadChannels() builds the list anew
 * from it. Double click, OK and Enter all end in choose(), which stores the position and closes
 * the dialog.
 */
#include "config/obmath/ui/frmChlOBMath.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/cp1252.h"
#include "shared/type_ahead.h"
#include "shared/ui/form_util.h"
#include "shared/ui/list_keys.h"

namespace config {

using shared::ui::qs;

frmChlOBMath::frmChlOBMath(std::vector<std::string> names, QWidget* parent)
    : QDialog(parent), m_names(std::move(names)) {
    setObjectName("frmChlOBMath");
    setWindowTitle("Math Channels");
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel("&Available Channels :", this);
    layout->addWidget(label);
    lstChannels = new QListWidget(this);
    lstChannels->setObjectName("lstChannels");
    lstChannels->setMinimumSize(shared::ui::px(3600), shared::ui::px(3000));
    lstChannels->installEventFilter(this);
    label->setBuddy(lstChannels);
    layout->addWidget(lstChannels);
    connect(lstChannels, &QListWidget::itemDoubleClicked, this, [this] { choose(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("cmdOK");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { choose(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    LoadChannels();
}

void frmChlOBMath::LoadChannels() {
    lstChannels->clear();
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (!shared::matchesPaddedName(m_names[i], m_prefix)) continue;
        auto* item = new QListWidgetItem(qs(platform::trimRight(m_names[i])), lstChannels);
        // The row carries its position in m_names, since filtering makes row numbers differ: if
        // only names 2 and 5 match, row 1 holds 5.
        item->setData(Qt::UserRole, static_cast<qulonglong>(i));
    }
    // With a row current from the start, Enter takes the first match at once; with no match there
    // is no current row, and choose() rejects.
    if (lstChannels->count() > 0) lstChannels->setCurrentRow(0);
}

void frmChlOBMath::choose() {
    if (QListWidgetItem* item = lstChannels->currentItem()) m_chosen = item->data(Qt::UserRole).toULongLong();
    if (m_chosen) {
        accept();
    } else {
        reject();
    }
}

bool frmChlOBMath::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstChannels && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            choose();
            // Taking the key here keeps it from the dialog, whose default button would answer
            // Enter as well.
            return true;
        }
        if (shared::applyFilterKey(m_prefix, shared::ui::listKeyOf(*key))) {
            LoadChannels();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace config

#include "moc_frmChlOBMath.cpp"
