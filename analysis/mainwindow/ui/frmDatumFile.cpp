/*
 * Lists a folder's loaded outings and writes the chosen one back as the folder's datum. Each row
 * carries its outing slot number as item data, so sorting the rows does not disturb the choice. A
 * click copies that number to m_chosen, and OK turns it into DatumOuting and DatumLap; the folder
 * is not written before then.
 */
#include "analysis/mainwindow/ui/frmDatumFile.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "analysis/mainwindow/settings_values.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/twips.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace analysis::mainwindow::ui {

using shared::ui::qs;

// The dialog keeps a reference to `folder`, which must outlive it. ShowOutings comes last because
// it uses the list and the OK button.
frmDatumFile::frmDatumFile(core::FolderRecord& folder, QWidget* parent) : QDialog(parent), m_folder(folder) {
    setObjectName("frmDatumFile");
    setWindowTitle("Datum Outing");
    lvwDatum = new QTreeWidget(this);
    lvwDatum->setObjectName("lvwDatum");
    lvwDatum->setRootIsDecorated(false);
    lvwDatum->setHeaderLabels({"Outing", "Driver", "Fast", "Lap Time"});
    const int widths[4] = {1700, 1400, 600, 1000};
    for (int c = 0; c < 4; ++c) lvwDatum->setColumnWidth(c, platform::ui::twipsToPixels(widths[c]));
    // A QTreeWidget's header does not react to clicks by default, and sectionClicked would not be
    // emitted without this.
    lvwDatum->header()->setSectionsClickable(true);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lvwDatum);
    layout->addLayout(buttons);

    connect(lvwDatum, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { lvwDatum_ItemClick(item); });
    // The first click of a double click has already set m_chosen through itemClicked.
    connect(lvwDatum, &QTreeWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
    connect(lvwDatum->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { lvwDatum_ColumnClick(c); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    ShowOutings();
}

void frmDatumFile::ShowOutings() {
    lvwDatum->clear();
    for (int slot = 0; slot < core::kOutingSlots; ++slot) {
        const core::OutingRecord& o = m_folder.Outings[static_cast<std::size_t>(slot)];
        if (!o.Loaded) continue;
        // The displayed lap number is offset from the index: LapNumber 12, PaceLaps 2 and FastLap
        // 3 give 10 + 3, shown as "013".
        const int base = o.LapNumber - o.PaceLaps;
        std::string lapTime;
        // A lap's time is the difference between two neighbouring beacon times, so the entry after
        // the fast lap must exist. With 5 entries, FastLap 0 to 3 gives a time; any other value
        // leaves the column blank.
        if (o.FastLap >= 0 && static_cast<std::size_t>(o.FastLap) + 1 < o.Laps.size()) {
            const auto fast = static_cast<std::size_t>(o.FastLap);
            lapTime = platform::trimLeft(
                shared::FormatMinutesSeconds(o.Laps[fast + 1].BeaconTime - o.Laps[fast].BeaconTime));
        }
        auto* item = new QTreeWidgetItem(lvwDatum);
        item->setText(0, qs(o.OutingLabel));
        item->setText(1, qs(platform::fetchText(o.Driver)));
        item->setText(2, qs(platform::Format(static_cast<double>(base + o.FastLap), "000")));
        item->setText(3, qs(lapTime));
        item->setData(0, Qt::UserRole, slot);
    }
    cmdOK->setEnabled(lvwDatum->topLevelItemCount() > 0);
}

void frmDatumFile::lvwDatum_ItemClick(QTreeWidgetItem* item) {
    if (item) m_chosen = item->data(0, Qt::UserRole).toInt();
}

void frmDatumFile::lvwDatum_ColumnClick(int column) {
    // One sort order for the whole list: every header click flips it.
    m_ascending = !m_ascending;
    // Cells are compared as text. The zero padding keeps the "Fast" column in numeric order up to
    // 999, with "009" before "013".
    lvwDatum->sortItems(column, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void frmDatumFile::cmdOK_Click() {
    if (m_chosen == -1) {
        reject();
        return;
    }
    m_folder.DatumOuting = static_cast<std::int16_t>(m_chosen);
    // Stores the bare lap index, not the number shown in the list.
    m_folder.DatumLap = m_folder.Outings[static_cast<std::size_t>(m_chosen)].FastLap;
    accept();
}

// Enter acts as OK only while the list has the focus. Otherwise it is swallowed here, since
// QDialog would press its default button.
void frmDatumFile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (lvwDatum->hasFocus()) cmdOK_Click();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape cancels
}

}  // namespace analysis::mainwindow::ui

#include "moc_frmDatumFile.cpp"
