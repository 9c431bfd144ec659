/*
 * Lists the calibrations of a workbook, one sheet for each tab, and lets the user choose one to
 * import. CalibrationLibraryFile reads the workbook once and hands out its sheets; the window
 * parses the current tab's sheet into m_sheet and LoadChannels shows the rows that pass m_filter.
 * m_chosen is an index into the parsed calibrations, not a row number, and is -1 when nothing is
 * chosen. After the window closes, chosen() turns that index into the calibration or null.
 */
#include "shared/ui/frmImportCals.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include "shared/channel_lists.h"
#include "shared/ui/channel_pickers.h"
#include "platform/core/number_rules.h"
#include "platform/ui/busy_cursor.h"
#include "platform/ui/message_box.h"
#include "shared/dialog_values.h"
#include "shared/ui/form_util.h"
#include "shared/ui/list_keys.h"
#include "shared/ui/frmAlert.h"
#include "shared/workbook/xlsx_workbook.h"

namespace shared::ui {

namespace {

// Alerts about an unreadable workbook, once silenced, stay off for the program's run.
bool g_libraryAlertsOff = false;

}  // namespace

// Reads the workbook into m_book unless an earlier call has done so. After a failed read m_book
// stays empty, so a later call tries again, and sheet() meanwhile supplies an empty sheet.
void CalibrationLibraryFile::OpenCalibrationLibrary() {
    // The file is looked for before m_book is tested, so a missing library is reported even when
    // its contents are already in memory.
    const std::string path = findCalibrationLibrary(m_installRoot);
    if (path.empty()) {
        platform::ui::msgBox(qs(kLibraryMissingText), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(kOpenLibraryTitle));
        return;
    }
    if (m_book) return;
    platform::ui::BusyCursor busy;
    auto book = shared::workbook::readWorkbook(path);
    if (!book) {
        if (!g_libraryAlertsOff) {
            const auto outcome = shared::ui::frmAlert::ask(
                nullptr, "Open Excel",
                "Error: " + std::to_string(static_cast<int>(book.code())) + " -  " + book.message());
            // Ticking the box is not enough: the alert must also be accepted before later ones are
            // silenced.
            if (outcome.dontWarn && outcome.accepted) g_libraryAlertsOff = true;
        }
        return;
    }
    ++m_reads;
    m_book = std::move(book).value();
}

// Gives an empty sheet when no workbook is loaded or the index is out of range, so callers need no
// test of their own: with three sheets, index 3 gives the empty one. That sheet is static because
// the function returns a reference.
const shared::workbook::Sheet& CalibrationLibraryFile::sheet(int index) const {
    static const shared::workbook::Sheet empty;
    if (!m_book || index < 0 || static_cast<std::size_t>(index) >= m_book->Sheets.size()) return empty;
    return m_book->Sheets[static_cast<std::size_t>(index)];
}

frmImportCals::frmImportCals(CalibrationLibraryFile& library, QWidget* parent)
    : QDialog(parent), m_library(library) {
    setObjectName("frmImportCals");
    setFixedSize(shared::ui::px(8490), shared::ui::px(5865));
    tbsOptions = new QTabBar(this);
    tbsOptions->setObjectName("tbsOptions");
    for (const char* name : {"Pressures", "Temperatures", "AFR", "Misc"}) tbsOptions->addTab(name);
    place(tbsOptions, 120, 60, 8200, 360);
    lvwImport = new QTreeWidget(this);
    lvwImport->setObjectName("lvwImport");
    lvwImport->setRootIsDecorated(false);
    lvwImport->setHeaderLabels({"Channel", "Part #", "Range", "Units", "Type"});
    const int widths[] = {2400, 2000, 1000, 1000, 1000};
    for (int i = 0; i < 5; ++i) lvwImport->setColumnWidth(i, shared::ui::px(widths[i]));
    place(lvwImport, 120, 420, 8200, 4200);
    lvwImport->installEventFilter(this);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    place(ok, 5800, 4740, 1200, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 7120, 4740, 1200, 375);
    m_pane1 = new QLabel("Filter :", this);
    place(m_pane1, 60, 5400, 1200, 300);
    m_pane2 = new QLabel("(None)", this);
    m_pane2->setObjectName("filterPane");
    place(m_pane2, 1300, 5400, 3000, 300);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &frmImportCals::reject);
    lvwImport->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(lvwImport, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        m_chosen = static_cast<std::int16_t>(item->data(0, Qt::UserRole).toInt());
    });
    // The highlighted row is the one chosen, by keyboard and mouse alike: Enter and OK import the
    // calibration the list shows highlighted, and none where no row is.
    connect(lvwImport, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_loading) return;
        const auto selected = lvwImport->selectedItems();
        m_chosen = selected.isEmpty()
                       ? std::int16_t(-1)
                       : static_cast<std::int16_t>(selected.front()->data(0, Qt::UserRole).toInt());
    });
    connect(lvwImport, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        m_chosen = static_cast<std::int16_t>(item->data(0, Qt::UserRole).toInt());
        accept();
    });
    // Connected after the tabs are added, because the first addTab makes a tab current and would
    // signal before the library is open. The first sheet is therefore read by the explicit call
    // below.
    connect(tbsOptions, &QTabBar::currentChanged, this, &frmImportCals::ReadLibrarySheet);

    m_library.OpenCalibrationLibrary();
    setWindowTitle(qs(libraryCaption(m_library.sheet(0))));
    ReadLibrarySheet();
}

void frmImportCals::ReadLibrarySheet() {
    platform::ui::BusyCursor busy;
    // The qualifier is needed: inside this method the bare name would find the method itself and
    // not the free function that parses a sheet.
    m_sheet = shared::ReadLibrarySheet(m_library.sheet(tbsOptions->currentIndex()));
    m_filter.clear();
    // The old index counts into the previous sheet's calibrations and could point at an unrelated
    // one in the new sheet, so it is dropped along with the filter before the rows are built.
    m_chosen = -1;
    LoadChannels();
}

void frmImportCals::LoadChannels() {
    // The chosen calibration stays chosen, and highlighted, while the filter shows it; one the
    // filter hides is no longer chosen.
    m_loading = true;
    // Clearing the list and setting the current row change the selection; m_loading makes the
    // selection handler ignore that, or m_chosen would be lost before its row is found.
    lvwImport->clear();
    QTreeWidgetItem* chosenRow = nullptr;
    for (std::size_t i : listedCalibrations(m_sheet.Calibrations, m_filter)) {
        const auto& c = m_sheet.Calibrations[i];
        const auto code = platform::roundHalfEven(platform::Val(c.TypeCode));
        auto* row =
            new QTreeWidgetItem(lvwImport, {qs(c.ChannelName), qs(c.PartNumber), qs(c.Range), qs(c.Units),
                                            qs(GetCalType(static_cast<std::int32_t>(code)))});
        // Each row keeps its index in the unfiltered list. If the filter leaves calibrations 4, 7
        // and 9, the second row carries 7, and a choice of 7 survives the refill.
        row->setData(0, Qt::UserRole, static_cast<int>(i));
        if (m_chosen >= 0 && static_cast<std::size_t>(m_chosen) == i) chosenRow = row;
    }
    if (chosenRow) {
        lvwImport->setCurrentItem(chosenRow);
    } else {
        // The keyboard starts from the first row, which is not highlighted: nothing is chosen.
        m_chosen = -1;
        if (lvwImport->topLevelItemCount() > 0)
            lvwImport->setCurrentItem(lvwImport->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    }
    m_loading = false;
    const FilterPanes panes = filterPanes(m_filter);
    m_pane1->setEnabled(panes.Enabled);
    m_pane2->setEnabled(panes.Enabled);
    m_pane2->setText(qs(panes.Text));
}

void frmImportCals::selectTab(int index) { tbsOptions->setCurrentIndex(index); }

QString frmImportCals::filterPane() const { return m_pane2->text(); }

// The pointer leads into m_sheet, so it holds only while the window exists and no other tab is
// read. It is null when nothing is chosen, which can also be so after OK.
const WorkbookCalibration* frmImportCals::chosen() const {
    if (m_chosen < 0 || static_cast<std::size_t>(m_chosen) >= m_sheet.Calibrations.size()) return nullptr;
    return &m_sheet.Calibrations[static_cast<std::size_t>(m_chosen)];
}

void frmImportCals::typeKey(int key, Qt::KeyboardModifiers modifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        accept();
        return;
    }
    // applyFilterKey edits m_filter in place and tells whether it took the key; the rows are
    // rebuilt only in that case.
    if (shared::applyFilterKey(m_filter, shared::ui::listKeyOf(key, modifiers))) LoadChannels();
}

bool frmImportCals::eventFilter(QObject* watched, QEvent* event) {
    // The list takes Enter and the keys of its filter; every other key (the arrows, Home, End, the
    // page keys, Tab, Escape, Ctrl+Tab) does what it does in any list.
    if (watched == lvwImport && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // The key is tried on a copy, since typeKey applies it to m_filter afterwards; trying it
        // on m_filter itself would apply the same key twice.
        std::string filter = m_filter;
        const bool filterKey = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                               shared::applyFilterKey(filter, shared::ui::listKeyOf(*key));
        if (!enter && !filterKey) return QDialog::eventFilter(watched, event);
        // Events already waiting are handled first, so the key acts on the list as they leave it.
        QCoreApplication::processEvents();
        typeKey(key->key(), key->modifiers());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmImportCals::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        // Wraps from the last tab to the first: with four tabs, index 3 gives (3 + 1) % 4 = 0. The
        // change of tab then reads the new sheet through the connected signal.
        tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmImportCals::reject() {
    // Cancel, Escape and the close box all come through here, so chosen() gives null after each of
    // them even if a row was highlighted.
    m_chosen = -1;
    QDialog::reject();
}

}  // namespace shared::ui

#include "moc_frmImportCals.cpp"
