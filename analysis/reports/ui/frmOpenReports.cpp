/*
 * Offers the table's report definitions in a list and marks the chosen one open. A click stores
 * the item's table index in m_selectedReport, and cmdOpen_Click moves the OpenFlag among the
 * definitions of that kind directly in the caller's table. The outcome is kept in m_dialogOK,
 * which ShowOpenReports returns after the modal run. Nothing is written to a file here.
 */
#include "analysis/reports/ui/frmOpenReports.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

#include "analysis/reports/ui/report_lists.h"
#include "analysis/reports/ui/report_pictures.h"
#include "shared/ui/form_util.h"

namespace analysis::reports::ui {

using shared::ui::namedControl;
using shared::ui::px;
using shared::ui::qs;

frmOpenReports::frmOpenReports(ReportDefinitionTable& table, QWidget* parent)
    : QDialog(parent), m_table(table) {
    setObjectName("frmOpenReports");
    setWindowTitle("Open Reports");
    setWindowIcon(reportKindPicture(1));
    // A fixed single border: a title and a close box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(5475), px(5040));
    lvwReports = namedControl<QTreeWidget>(this, "lvwReports", 120, 480, 3735, 4335);
    shared::ui::captionFor(lvwReports, "&Reports :", 120, 240, 3735, 255)->setObjectName("Label1");
    cmdOpen = namedControl<QPushButton>(this, "cmdOpen", 4080, 480, 1095, 375);
    cmdOpen->setText("Open");
    cmdCancel = namedControl<QPushButton>(this, "cmdCancel", 4080, 960, 1095, 375);
    cmdCancel->setText("Cancel");
    // No default button: Enter opens nothing.
    cmdOpen->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    setUpReportList(lvwReports, {{"Type", 1200}, {"Description", 2400}}, false);
    connect(lvwReports, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { lvwReports_ItemClick(item); });
    // The clicked row is recorded first, because cmdOpen_Click works from m_selectedReport and not
    // from the list's own selection.
    connect(lvwReports, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        lvwReports_ItemClick(item);
        cmdOpen_Click();
    });
    connect(cmdOpen, &QPushButton::clicked, this, &frmOpenReports::cmdOpen_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOpenReports::cmdCancel_Click);
    m_selectedReport = -1;
    // Open waits for a definition to be chosen: without one it would only close the dialog.
    cmdOpen->setEnabled(false);
    // Key events go to the control with the focus, so a filter on the dialog alone would not see
    // them before the list or a button acts on them.
    for (QWidget* control : {static_cast<QWidget*>(lvwReports), static_cast<QWidget*>(cmdOpen),
                             static_cast<QWidget*>(cmdCancel)})
        control->installEventFilter(this);
    LoadAllReports();
}

bool frmOpenReports::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        // Returning true stops the key before the control sees it. A list cursor moved by an arrow
        // key would highlight a row that m_selectedReport does not name, since that changes on
        // clicks only.
        case Qt::Key_Enter: return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Kind 4 is called "Track" here, while the editor lists the same number as "Graphic Report".
std::string frmOpenReports::CurrentType(std::int16_t kind) {
    static const char* const kNames[] = {"Lap", "Global", "Split", "Event", "Track"};
    return kind >= 0 && kind <= 4 ? kNames[kind] : "";
}

// The tag is the table index, which is what m_selectedReport later holds. A missing slot ends the
// list even if the count promises more.
void frmOpenReports::LoadAllReports() {
    lvwReports->clear();
    for (std::int16_t i = 0; i < m_table.ReportCount; ++i) {
        const ReportDefinition* d = m_table.at(i);
        if (!d) return;
        auto* item = new QTreeWidgetItem(lvwReports, {qs(CurrentType(d->ReportKind)), qs(d->name())});
        item->setIcon(0, reportKindPicture(d->ReportKind));
        setItemTag(item, i);
    }
}

void frmOpenReports::lvwReports_ItemClick(QTreeWidgetItem* item) {
    if (!item) return;
    m_selectedReport = itemTag(item);
    cmdOpen->setEnabled(true);
}

void frmOpenReports::cmdOpen_Click() {
    m_dialogOK = false;
    if (m_selectedReport >= 0 && m_table.at(m_selectedReport)) {
        // The kind is read before any flag changes; definitions of other kinds keep theirs. With
        // kinds 0, 4, 0 and index 2 chosen, the flags of 0 and 2 are cleared, then 2 is set, and
        // index 1 is untouched.
        const std::int16_t kind = m_table.at(m_selectedReport)->ReportKind;
        // At most one definition of a kind is open.
        for (int i = 0; i <= m_table.ReportCount; ++i) {
            if (ReportDefinition* d = m_table.at(i); d && d->ReportKind == kind) d->OpenFlag = false;
        }
        // Has to follow the loop, which also clears the chosen definition because it has the same
        // kind.
        m_table.at(m_selectedReport)->OpenFlag = true;
        m_dialogOK = true;
    }
    done(m_dialogOK ? Accepted : Rejected);
}

// m_dialogOK is false from construction too, so closing by the title bar gives the same answer as
// Cancel.
void frmOpenReports::cmdCancel_Click() {
    m_dialogOK = false;
    reject();
}

// The answer comes from dialogOK, not from exec's result; the dialog lives on the stack, so it is
// read before the dialog goes away.
bool ShowOpenReports(ReportDefinitionTable& table, QWidget* parent) {
    frmOpenReports dialog(table, parent);
    dialog.exec();
    return dialog.dialogOK();
}

}  // namespace analysis::reports::ui

#include "moc_frmOpenReports.cpp"
