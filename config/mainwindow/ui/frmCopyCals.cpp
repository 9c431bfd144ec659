/*
 * Builds a window that copies calibrations from a chosen source end to a destination end and
 * prints the selected ones. Row position ties the parts together: a side's list is filled in the
 * order the names are offered, and copying and printing pass the selected row numbers on as line
 * indexes. The sideChosen and sideEmpty overrides refill or clear one side's list, and the check
 * box decides whether the destination list takes part at all.
 */
#include "config/mainwindow/ui/frmCopyCals.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/mainwindow/calibration_copy.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/mainwindow/ui/print_job.h"
#include "platform/ui/busy_cursor.h"
#include "shared/ui/form_util.h"
#include "shared/ui/printer_setup.h"

namespace config {

using shared::ui::px;
using shared::ui::qs;

frmCopyCals::frmCopyCals(frmMDIForm& main, QWidget* parent)
    : CopyWindow(main, mainwindow::LibraryKind::Calibration, "Copy Calibrations",
                 qs(mainwindow::kCopyCalibrationsTitle), parent) {
    setObjectName("frmCopyCals");
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel("Calibrations :", body));
    auto* lists = new QHBoxLayout;
    lstSource = new QListWidget(body);
    lstSource->setObjectName("lstSource");
    lstDest = new QListWidget(body);
    lstDest->setObjectName("lstDest");
    for (auto* list : {lstSource, lstDest}) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setMinimumHeight(px(2400));
        lists->addWidget(list);
        // Both lists share this slot, but it looks only at the source, so selecting destination
        // lines alone never enables Copy or Print.
        connect(list, &QListWidget::itemSelectionChanged, this, &frmCopyCals::selectionChanged);
    }
    lstSource->setFixedWidth(px(7335));
    lstDest->setFixedWidth(px(3607));
    // Hidden to match the unticked check box; manyChanged shows it and narrows the source list to
    // make room.
    lstDest->hide();
    layout->addLayout(lists);
    chkMany = new QCheckBox("Copy to &many Channels", body);
    chkMany->setObjectName("chkMany");
    layout->addWidget(chkMany);
    connect(chkMany, &QCheckBox::toggled, this, &frmCopyCals::manyChanged);
    finishLayout(body);

    connect(mnuPrint, &QAction::triggered, this, &frmCopyCals::PrintCopyCals);
    connect(mnuPrintSetup, &QAction::triggered, this, [this] {
        if (shared::ui::ShowPrinterSetup(m_main.printer(), this)) PrintCopyCals();
    });
    // Comes last because sideChosen and sideEmpty use both lists, the check box and the Copy and
    // Print commands, which must exist by then.
    listBothSides();
}

// Walks the rows from the top, so the lines come out ascending whatever the order of clicking: row
// 4 picked before row 1 gives {1, 4}.
std::vector<std::size_t> frmCopyCals::selectedLines(QListWidget* list) const {
    std::vector<std::size_t> lines;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected()) lines.push_back(static_cast<std::size_t>(row));
    }
    return lines;
}

void frmCopyCals::selectionChanged() {
    const bool any = !lstSource->selectedItems().isEmpty();
    cmdCopy->setEnabled(any);
    mnuPrint->setEnabled(any);
}

void frmCopyCals::sideEmpty(int side) {
    listOf(side)->clear();
    selectionChanged();
}

void frmCopyCals::sideChosen(int side) {
    // In one-to-one mode the destination list is hidden and stays unfilled; manyChanged calls this
    // again once the box is ticked.
    if (side == Destination && !chkMany->isChecked()) return;
    auto* list = listOf(side);
    list->clear();
    // Done before the early returns below, so that a listing that fails leaves Copy and Print
    // disabled over the empty list.
    selectionChanged();
    const auto end = chosenEnd(side);
    if (!end) return;
    platform::ui::BusyCursor busy;
    auto names = mainwindow::offeredCalibrations(m_main.setupDirectory(), *end);
    if (!names) {
        reportCopy(platform::Status(names.error()));
        return;
    }
    // Add every name, in this order: leaving out or sorting a name would make the row numbers
    // point at other calibrations.
    for (const auto& name : names.value()) list->addItem(qs(name));
}

void frmCopyCals::manyChanged() {
    const bool many = chkMany->isChecked();
    lstSource->setFixedWidth(px(many ? 3607 : 7335));
    lstDest->setVisible(many);
    // The box is already checked here, so sideChosen does not return early. Unticking only hides
    // the list, and CopyCalibration then ignores its selection.
    if (many) sideChosen(Destination);
}

void frmCopyCals::ClearSelectedItems() {
    lstSource->clearSelection();
    lstDest->clearSelection();
    selectionChanged();
}

void frmCopyCals::CopyCalibration() {
    const auto source = chosenEnd(Source);
    const auto destination = chosenEnd(Destination);
    if (!source || !destination) return;
    mainwindow::CalibrationSelection selection;
    selection.sourceLines = selectedLines(lstSource);
    selection.many = chkMany->isChecked();
    if (selection.many) {
        // Copying to many takes one calibration, so only the topmost selected line is kept: {2, 5,
        // 7} becomes {2}, and an empty selection stays empty.
        selection.sourceLines.resize(std::min<std::size_t>(selection.sourceLines.size(), 1));
        selection.targetLines = selectedLines(lstDest);
    }
    const auto outcome =
        mainwindow::CopyCalibration(m_main.setupDirectory(), *source, *destination, selection);
    // A refused copy keeps the selection, so the user can change something and try again. After
    // any other failure the selection is cleared, as after success.
    if (!reportCopy(outcome) && outcome.code() == platform::ErrorCode::Refused) return;
    ClearSelectedItems();
    // Appended entries show when a library side is listed again.
    if (isLibrary(Destination)) sideChosen(Destination);
}

void frmCopyCals::PrintCopyCals() {
    const auto source = chosenEnd(Source);
    const auto lines = selectedLines(lstSource);
    if (!source || lines.empty()) return;
    auto entries = mainwindow::readCalibrationEntries(m_main.setupDirectory(), *source);
    if (!entries) {
        reportCopy(platform::Status(entries.error()));
        return;
    }
    std::vector<mainwindow::CalLibraryEntry> chosen;
    for (auto line : lines) {
        if (line < entries->size()) chosen.push_back((*entries)[line]);
    }
    runPrintJob(m_main.printer(), this, "Calibrations.pdf",
                [&](platform::ui::DrawSurface& page, const std::function<void()>& newPage) {
                    mainwindow::PrintCopyCals(page, chosen, m_main.descriptorTable(), m_main.paletteColors(),
                                              newPage);
                });
}

}  // namespace config

#include "moc_frmCopyCals.cpp"
