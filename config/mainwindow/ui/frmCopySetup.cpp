/*
 * Offers the setup items of the chosen source end and copies the selected ones to the destination
 * end. Only the source side has a list; the destination supplies just its end when the copy runs.
 * Each line carries its item number as data, and CopySetup collects those numbers instead of rows.
 */
#include "config/mainwindow/ui/frmCopySetup.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/mainwindow/setup_copy.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"
#include "shared/ui/printer_setup.h"

namespace config {

using shared::ui::qs;

frmCopySetup::frmCopySetup(frmMDIForm& main, QWidget* parent)
    : CopyWindow(main, mainwindow::LibraryKind::Setup, "Copy Setups", qs(mainwindow::kCopySetupTitle),
                 parent) {
    setObjectName("frmCopySetup");
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel("Setups :", body));
    lstSetups = new QListWidget(body);
    lstSetups->setObjectName("lstSetups");
    lstSetups->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstSetups->setFlow(QListView::TopToBottom);
    // With the top-to-bottom flow, wrapping starts a new column when one is full.
    lstSetups->setWrapping(true);
    lstSetups->setMinimumSize(shared::ui::px(7335), shared::ui::px(2400));
    layout->addWidget(lstSetups);
    finishLayout(body);

    mnuHideCals = new QAction("&Hide Calibrations", this);
    mnuHideCals->setObjectName("mnuHideCals");
    mnuHideCals->setCheckable(true);
    mnuFile->insertAction(mnuPrintSetup, mnuHideCals);
    // Connected to triggered, not toggled: the setChecked call made when the File menu opens would
    // otherwise run HideCalibrations and switch the setting.
    connect(mnuHideCals, &QAction::triggered, this, &frmCopySetup::HideCalibrations);
    // The mark is taken from the main window's setting at each opening, so it shows the value in
    // force even if a click did not change it.
    connect(mnuFile, &QMenu::aboutToShow, this,
            [this] { mnuHideCals->setChecked(m_main.hardware().HideAnalogs); });
    // Nothing of a setup is printed here: the printer set-up only.
    connect(mnuPrintSetup, &QAction::triggered, this, [this] {
        QPrinter printer;
        (void)shared::ui::ShowPrinterSetup(printer, this);
    });
    connect(lstSetups, &QListWidget::itemSelectionChanged, this,
            [this] { cmdCopy->setEnabled(!lstSetups->selectedItems().isEmpty()); });
    listBothSides();
}

void frmCopySetup::clearItems() {
    lstSetups->clear();
    cmdCopy->setEnabled(false);
}

void frmCopySetup::sideEmpty(int side) {
    // The destination has no list here, so its emptying leaves the source items and their
    // selection alone.
    if (side == Source) clearItems();
}

void frmCopySetup::sideChosen(int side) {
    if (side != Source) return;
    // Cleared before the checks below, so a missing end or a failed read leaves no items of an
    // earlier source to copy.
    clearItems();
    const auto source = chosenEnd(Source);
    if (!source) return;
    auto offered = mainwindow::offeredSetupItems(*source, m_main.hardware().HideAnalogs);
    if (!offered) {
        reportCopy(platform::Status(offered.error()));
        return;
    }
    const auto& names = mainwindow::setupItemNames();
    for (int item : offered.value()) {
        // The item number indexes the names and is stored on the line, because the row can differ
        // from it: for offered items {0, 3}, row 1 shows names[3] and stores 3. Giving lstSetups
        // as parent adds the line and makes the list its owner.
        auto* line = new QListWidgetItem(qs(names[static_cast<std::size_t>(item)]), lstSetups);
        line->setData(Qt::UserRole, item);
    }
}

void frmCopySetup::HideCalibrations() {
    m_main.setHideAnalogs(!m_main.hardware().HideAnalogs);
    // The list was filled under the old setting, so the source has to be loaded again.
    LoadCalCombo(Source);
}

void frmCopySetup::CopySetup() {
    const auto source = chosenEnd(Source);
    const auto destination = chosenEnd(Destination);
    if (!source || !destination) return;
    std::vector<int> items;
    for (int row = 0; row < lstSetups->count(); ++row) {
        if (lstSetups->item(row)->isSelected())
            items.push_back(lstSetups->item(row)->data(Qt::UserRole).toInt());
    }
    const auto outcome = mainwindow::CopySetup(m_main.setupDirectory(), *source, *destination, items);
    // Only a refusal keeps the selection for another try; after other failures it is cleared, as
    // after success.
    if (!reportCopy(outcome) && outcome.code() == platform::ErrorCode::Refused) return;
    lstSetups->clearSelection();
    cmdCopy->setEnabled(false);
}

}  // namespace config

#include "moc_frmCopySetup.cpp"
