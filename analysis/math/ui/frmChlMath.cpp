/*
 * Offers the caller's definitions by name and reports the chosen one as an index into the caller's
 * list. A typed key changes m_filter, LoadChannels refills the rows that match it, and each row
 * carries its index in m_working under Qt::UserRole. OK, Enter and a double click all end in
 * cmdOK_Click, which stores that index before closing; reject stores -1. m_working is a reference,
 * so the caller's list must outlive the window and keep its order until Position() has been used.
 */
#include "analysis/math/ui/frmChlMath.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/core/cp1252.h"
#include "shared/type_ahead.h"
#include "shared/ui/list_keys.h"
#include "shared/math/math_text.h"
#include "shared/ui/form_util.h"

namespace analysis::math::ui {

frmChlMath::frmChlMath(const std::vector<MathDefinition>& working, QWidget* parent)
    : QDialog(parent), m_working(working) {
    setObjectName("frmChlMath");
    setWindowTitle("Math Channels");
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* lblChannels = new QLabel("&Available Channels :", this);
    left->addWidget(lblChannels);
    lstChannels = new QListWidget(this);
    lstChannels->setObjectName("lstChannels");
    lblChannels->setBuddy(lstChannels);
    left->addWidget(lstChannels);
    layout->addLayout(left);
    auto* buttons = new QVBoxLayout;
    auto* cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setAutoDefault(false);
    auto* cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &frmChlMath::cmdOK_Click);
    connect(lstChannels, &QListWidget::itemDoubleClicked, this, &frmChlMath::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChlMath::reject);
    // The filter sees a key before the list does, so typed letters narrow the rows and do not
    // start the list's own keyboard search.
    lstChannels->installEventFilter(this);
    LoadChannels();
    lstChannels->setFocus();
}

void frmChlMath::LoadChannels() {
    lstChannels->clear();
    for (std::size_t i = 0; i < m_working.size(); ++i) {
        if (!shared::matchesPaddedName(m_working[i].Name, m_filter)) continue;
        auto* item = new QListWidgetItem(shared::ui::qs(platform::trimRight(m_working[i].Name)), lstChannels);
        // The row number is no use once rows are filtered out: if only definitions 2 and 5 match,
        // rows 0 and 1 carry 2 and 5.
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    if (lstChannels->count() > 0) lstChannels->setCurrentRow(0);
}

void frmChlMath::cmdOK_Click() {
    const QListWidgetItem* item = lstChannels->currentItem();
    // With no row left by the filter there is no current item, and the dialog is accepted with -1,
    // the same position as after a cancel.
    m_position = item ? item->data(Qt::UserRole).toInt() : -1;
    accept();
}

void frmChlMath::reject() {
    m_position = -1;
    QDialog::reject();
}

bool frmChlMath::eventFilter(QObject* watched, QEvent* event) {
    if (watched != lstChannels || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        cmdOK_Click();
        return true;
    }
    if (shared::applyFilterKey(m_filter, shared::ui::listKeyOf(*key))) {
        LoadChannels();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace analysis::math::ui

#include "moc_frmChlMath.cpp"
