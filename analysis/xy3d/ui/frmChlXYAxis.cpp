/*
 * A modal picker: the constructor fills the list from the session's current outing and stores each
 * channel's index with its row, and the handlers turn the selected row into the result. Buttons,
 * double clicks and the keys caught on the list or the dialog all end in cmdOK_Click or
 * cmdCancel_Click, which set m_chosen before they close the dialog. The session is read during
 * construction only, so later changes to it do not reach an open dialog.
 */
#include "analysis/xy3d/ui/frmChlXYAxis.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

#include "platform/core/cp1252.h"
#include "platform/ui/list_columns.h"
#include "platform/ui/twips.h"

namespace analysis::xy3d::ui {

namespace {

using platform::ui::twipsToPixels;

}  // namespace

frmChlXYAxis::frmChlXYAxis(const core::AnalysisSession& session, const std::string& caption, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmChlXYAxis"));
    // A fixed single border with a close box, no minimise or maximise button, no icon.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromStdString(caption));
    setFixedSize(twipsToPixels(5400), twipsToPixels(4200));
    lblChannels = new QLabel(QStringLiteral("A&vailable Channels :"), this);
    lblChannels->setObjectName(QStringLiteral("lblChannels"));
    lblChannels->setGeometry(twipsToPixels(120), twipsToPixels(120), twipsToPixels(3000), twipsToPixels(240));
    lstChannel = new QListWidget(this);
    lstChannel->setObjectName(QStringLiteral("lstChannel"));
    lstChannel->setGeometry(twipsToPixels(120), twipsToPixels(400), twipsToPixels(5160), twipsToPixels(3000));
    lblChannels->setBuddy(lstChannel);
    // Two columns: the items run down the first, then the second, then on sideways.
    platform::ui::showInColumns(*lstChannel, 2);
    lstChannel->setSelectionMode(QAbstractItemView::SingleSelection);
    lstChannel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsToPixels(120), twipsToPixels(3600), twipsToPixels(1200), twipsToPixels(375));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(twipsToPixels(4080), twipsToPixels(3600), twipsToPixels(1200), twipsToPixels(375));
    // QDialog makes its push buttons auto-default, which would let Enter press one of them. With
    // both flags cleared, Enter on the list acts through the event filter alone.
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(lstChannel, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    // CurrentFolder must be a valid index into Folders, as it is used without a test. The outing
    // index is tested, and one out of range leaves the list empty.
    const core::FolderRecord& folder = session.Folders[static_cast<std::size_t>(session.CurrentFolder)];
    if (session.CurrentOuting >= 0 && session.CurrentOuting < core::kOutingSlots) {
        const core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(session.CurrentOuting)];
        // The count is raised to 0 before the cast, since a ChannelCount of -1 would otherwise
        // become a huge unsigned number. The smaller of count and array size then keeps the loop
        // inside Channels.
        const std::size_t count = std::min(
            outing.Channels.size(), static_cast<std::size_t>(std::max<std::int16_t>(outing.ChannelCount, 0)));
        for (std::size_t i = 0; i < count; ++i) {
            const platform::Utf8Field name(outing.Channels[i].ChannelName);
            // Passing the list as parent appends the item and gives the list ownership of it.
            auto* item = new QListWidgetItem(
                QString::fromStdString(std::string(platform::trimRight(name.view()))), lstChannel);
            // The channel index travels with the row, so cmdOK_Click does not depend on the row's
            // position in the list.
            item->setData(Qt::UserRole, static_cast<int>(i));
        }
    }
    // With the first row current, OK has a choice from the start.
    if (lstChannel->count() > 0) lstChannel->setCurrentRow(0);
    lstChannel->setFocus();
    // The filter sees key presses before the list does, so Enter and Escape act as the buttons do
    // while the list has the focus.
    lstChannel->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(lstChannel, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // cmdOK_Click reads the current item, so the double-clicked one has to be made current
        // first.
        lstChannel->setCurrentItem(item);
        cmdOK_Click();
    });
    // The close box counts as Cancel, as does any close but OK: the index stays -1.
}

void frmChlXYAxis::cmdOK_Click() {
    QListWidgetItem* item = lstChannel->currentItem();
    // An outing without channels has nothing to choose: OK is then Cancel.
    m_chosen = item ? static_cast<std::int16_t>(item->data(Qt::UserRole).toInt()) : std::int16_t{-1};
    if (item) {
        accept();
    } else {
        reject();
    }
}

void frmChlXYAxis::cmdCancel_Click() {
    m_chosen = -1;
    reject();
}

void frmChlXYAxis::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    // Enter and the other keys have no meaning of the form's own (no default button).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

bool frmChlXYAxis::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstChannel && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            cmdCancel_Click();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Returning true after this ends the event here, so neither the list nor keyPressEvent
            // handles the same key again.
            cmdOK_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::int16_t pickXYAxisChannel(const core::AnalysisSession& session, const std::string& caption,
                               QWidget* parent) {
    frmChlXYAxis dialog(session, caption, parent);
    // exec() returns once the dialog is closed, but the object lives until the end of this
    // function, so its index can still be read. The result code is not needed because -1 already
    // stands for no choice.
    dialog.exec();
    return dialog.chosenChannel();
}

}  // namespace analysis::xy3d::ui

#include "moc_frmChlXYAxis.cpp"
