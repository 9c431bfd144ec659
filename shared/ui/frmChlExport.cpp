/*
 * Offers a list of names for multiple choice and reports the chosen ones as positions in the list
 * it was given. Keys typed in the list reach eventFilter first, which edits m_prefix and has
 * LoadChannels build the list again from m_names. m_accepted and m_selection are settled as the
 * dialog closes, by cmdOK_Click or reject.
 */
#include "shared/ui/frmChlExport.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "platform/core/cp1252.h"
#include "shared/type_ahead.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

frmChlExport::frmChlExport(std::vector<std::string> names, QWidget* parent)
    : QDialog(parent), m_names(std::move(names)) {
    setObjectName("frmChlExport");
    setWindowTitle("Export Channels");
    setFixedSize(px(4500), px(4800));
    auto* label = new QLabel("&Available Channels :", this);
    place(label, 120, 120, 3000, 255);
    lstChannels = new QListWidget(this);
    lstChannels->setObjectName("lstChannels");
    lstChannels->setSelectionMode(QAbstractItemView::ExtendedSelection);
    place(lstChannels, 120, 400, 3000, 4200);
    label->setBuddy(lstChannels);
    auto* cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // one of them.
    cmdOK->setAutoDefault(false);
    place(cmdOK, 3240, 400, 1095, 375);
    auto* cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 3240, 880, 1095, 375);
    connect(cmdOK, &QPushButton::clicked, this, &frmChlExport::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChlExport::reject);
    lstChannels->installEventFilter(this);
    LoadChannels();
    lstChannels->setFocus();
}

void frmChlExport::LoadChannels() {
    lstChannels->clear();
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        const std::string name(platform::trimRight(m_names[i]));
        if (!matchesFilter(name, m_prefix)) continue;
        auto* item = new QListWidgetItem(qs(name), lstChannels);
        // The row differs from the position once names are left out: with "OIL", "RPM" and the
        // prefix "R", row 0 carries position 1.
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    // NoUpdate makes the first row current for the arrow keys without selecting it, so OK does not
    // take a name the user never chose.
    if (lstChannels->count() > 0) lstChannels->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void frmChlExport::cmdOK_Click() {
    m_selection.clear();
    for (int row = 0; row < lstChannels->count(); ++row) {
        if (lstChannels->item(row)->isSelected())
            m_selection.push_back(lstChannels->item(row)->data(Qt::UserRole).toInt());
    }
    // OK with nothing selected closes the dialog as a cancel does.
    m_accepted = !m_selection.empty();
    if (m_accepted) {
        accept();
    } else {
        QDialog::reject();
    }
}

void frmChlExport::reject() {
    m_accepted = false;
    m_selection.clear();
    QDialog::reject();
}

bool frmChlExport::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lstChannels || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_Backspace) {
        // With no prefix to shorten, the key is swallowed without a reload, which would clear the
        // user's selection.
        if (m_prefix.empty()) return true;
        m_prefix.pop_back();
    } else if (key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z && !(mods & Qt::ControlModifier)) {
        // The key code is the same with or without Shift, so the prefix is kept in capitals: Key_C
        // is 2 past Key_A and adds 'C'. Ctrl with a letter goes on to the list, which keeps Ctrl+A
        // working.
        m_prefix += static_cast<char>('A' + (key->key() - Qt::Key_A));
    } else if (key->key() == Qt::Key_Space) {
        m_prefix += ' ';
    } else if (key->key() == Qt::Key_Underscore && mods == Qt::ShiftModifier) {
        m_prefix += '_';
    } else {
        return QDialog::eventFilter(watched, event);
    }
    LoadChannels();
    return true;
}

}  // namespace shared::ui

#include "moc_frmChlExport.cpp"
