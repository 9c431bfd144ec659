/*
 * Shows a report workbook as read-only tables, one tab a sheet, and writes it out as ".xlsx". A
 * change in the workbook calls the listener, which notes the sheet's position and queues one
 * showSheets; that matches the tabs to the sheets by position and refills their tables. The window
 * only borrows the workbook through m_book. The workbook must therefore stay alive until detach
 * has taken the listener back and cleared the pointer, after which showing, saving and opening do
 * nothing.
 */
#include "analysis/reports/ui/frmReportWorkbook.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

#include "analysis/reports/workbook/xlsx_output.h"
#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "platform/ui/url_opener.h"
#include "shared/ui/form_util.h"

namespace analysis::reports::ui {

using shared::ui::qs;

namespace {

// Rows and columns a sheet shows at least, as an empty spreadsheet does.
constexpr int kShownRows = 40;
constexpr int kShownColumns = 12;
// The width of a column without text, in pixels.
constexpr int kColumnWidth = 80;

// "A" to "Z", then "AA", "AB", ...
QString columnName(int column) {
    // Letters stand for 1 to 26 with no zero digit, hence the n - 1 in both places. For 28, 27 %
    // 26 = 1 gives "B" and 27 / 26 = 1 leaves "A" to go in front: "AB". For 26 the result is "Z"
    // and the loop ends, as 25 / 26 is 0.
    QString name;
    for (int n = column; n > 0; n = (n - 1) / 26) name.prepend(QChar('A' + (n - 1) % 26));
    return name;
}

}  // namespace

frmReportWorkbook::frmReportWorkbook(workbook::ReportWorkbook& book, WorkbookWindowServices services,
                                     QWidget* parent)
    : QWidget(parent), m_book(&book), m_services(std::move(services)) {
    setObjectName("frmReportWorkbook");
    setWindowTitle("Report Workbook");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* buttons = new QHBoxLayout;
    cmdSaveAs = new QToolButton(this);
    cmdSaveAs->setObjectName("cmdSaveAs");
    cmdSaveAs->setText("Save &As...");
    cmdOpenSpreadsheet = new QToolButton(this);
    cmdOpenSpreadsheet->setObjectName("cmdOpenSpreadsheet");
    cmdOpenSpreadsheet->setText("&Open in spreadsheet");
    buttons->addWidget(cmdSaveAs);
    buttons->addWidget(cmdOpenSpreadsheet);
    buttons->addStretch();
    layout->addLayout(buttons);
    tabSheets = new QTabWidget(this);
    tabSheets->setObjectName("tabSheets");
    tabSheets->setTabPosition(QTabWidget::South);
    tabSheets->setDocumentMode(true);
    layout->addWidget(tabSheets);
    connect(cmdSaveAs, &QToolButton::clicked, this, &frmReportWorkbook::SaveAs);
    connect(cmdOpenSpreadsheet, &QToolButton::clicked, this, &frmReportWorkbook::OpenInSpreadsheet);
    // The listener captures this window, so it must not outlast it; detach replaces it with an
    // empty one.
    m_book->setChangeListener([this](std::size_t position) {
        m_lastChanged = position;
        scheduleShow();
    });
    resize(760, 480);
    // The workbook may hold cells already, and the listener tells only of later changes.
    showSheets();
}

// Covers a window destroyed without a close event, for instance along with its parent.
frmReportWorkbook::~frmReportWorkbook() { detach(); }

// May run more than once, as closeFromReports, closeEvent and the destructor each call it: after
// the first call m_book is null and nothing more happens.
void frmReportWorkbook::detach() {
    if (m_book) m_book->setChangeListener({});
    m_book = nullptr;
}

void frmReportWorkbook::scheduleShow() {
    // A report writes many cells in one go: the sheets are shown once it has finished.
    if (m_showPending) return;
    m_showPending = true;
    // A delay of 0 runs the lambda once control is back in the event loop. With this window as its
    // context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { showSheets(); });
}

void frmReportWorkbook::showSheets() {
    // Cleared before the check of m_book, so the flag is never left standing with no timer behind
    // it, which would block further refreshes.
    m_showPending = false;
    if (!m_book) return;
    // Read before tabs are removed or added, since both can move the current index. It is -1 while
    // there are no tabs.
    const int current = tabSheets->currentIndex();
    const auto& sheets = m_book->sheets();
    // Surplus tabs go from the end, so the remaining ones keep their positions. removeTab only
    // takes the page out of the tab widget, hence the delete.
    while (tabSheets->count() > static_cast<int>(sheets.size())) {
        QWidget* page = tabSheets->widget(tabSheets->count() - 1);
        tabSheets->removeTab(tabSheets->count() - 1);
        delete page;
    }
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const int tab = static_cast<int>(i);
        if (tab >= tabSheets->count()) {
            auto* table = new QTableWidget(tabSheets);
            table->setObjectName(QString("grdSheet%1").arg(tab + 1));
            table->setEditTriggers(QAbstractItemView::NoEditTriggers);
            table->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
            table->verticalHeader()->setDefaultSectionSize(20);
            tabSheets->addTab(table, QString());
        }
        tabSheets->setTabText(tab, qs(sheets[i].Name));
        // The cast relies on the pages being the QTableWidgets added just above; a page of another
        // type must not be put into tabSheets.
        fillSheet(static_cast<QTableWidget*>(tabSheets->widget(tab)), sheets[i]);
    }
    // The sheet a report has just written comes to the front, unless the user looks at a sheet
    // that holds something.
    int shown = current;
    // A current index past the last sheet means its tab was removed above, and counts as empty.
    // m_lastChanged counts from 1, so 3 brings tab 2 to the front, and 0 changes nothing.
    const bool currentEmpty = current < 0 || current >= static_cast<int>(sheets.size()) ||
                              sheets[static_cast<std::size_t>(current)].cells().empty();
    if (currentEmpty && m_lastChanged >= 1 && m_lastChanged <= sheets.size() &&
        !sheets[m_lastChanged - 1].cells().empty())
        shown = static_cast<int>(m_lastChanged) - 1;
    if (shown >= 0 && shown < tabSheets->count()) tabSheets->setCurrentIndex(shown);
}

void frmReportWorkbook::fillSheet(QTableWidget* table, const workbook::ReportSheet& sheet) {
    // Existing tables are reused, so cells that are gone from the sheet have to be emptied first;
    // setItem below only covers those that still exist.
    table->clearContents();
    // Leaves some empty room after the last cell: a last row of 50 shows 55 rows, a last row of 10
    // the minimum of 40.
    const int rows = std::max(kShownRows, sheet.lastRow() + 5);
    const int columns = std::max(kShownColumns, sheet.lastColumn() + 2);
    table->setRowCount(rows);
    table->setColumnCount(columns);
    QStringList names;
    for (int c = 1; c <= columns; ++c) names << columnName(c);
    table->setHorizontalHeaderLabels(names);
    for (const auto& [place, cell] : sheet.cells()) {
        auto* item = new QTableWidgetItem(qs(cell.Text));
        if (workbook::numericCellValue(cell.Text)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (cell.Bold) {
            // Starts from the table's font, because a new item's own font is the default one and
            // would not follow the table's.
            QFont font = table->font();
            font.setBold(true);
            item->setFont(font);
        }
        if (cell.Colour)
            item->setForeground(platform::ui::toQColor(static_cast<platform::ui::ColorValue>(*cell.Colour)));
        // Sheet places are row and column counted from 1, the table's from 0, so (1, 1) goes to
        // (0, 0). The table takes ownership of the item.
        table->setItem(place.first - 1, place.second - 1, item);
    }
    // Columns as wide as their texts, as a spreadsheet fits them, never narrower than usual.
    table->resizeColumnsToContents();
    for (int c = 0; c < columns; ++c) table->setColumnWidth(c, std::max(table->columnWidth(c), kColumnWidth));
}

void frmReportWorkbook::SaveAs() {
    if (!m_book || !m_services.chooseSavePath) return;
    const std::optional<std::string> path = m_services.chooseSavePath(this);
    if (!path) return;
    // The dialog asked before an existing file was chosen: that one is replaced as the user
    // answered, and a new one only where nothing was made meanwhile.
    const bool replacing = platform::hasEntry(*path);
    const platform::Status saved = workbook::saveXlsx(
        *m_book, replacing ? platform::FileState::picked(*path) : platform::FileState::absent(*path));
    if (!saved) {
        platform::ui::msgBox(qs("Unable to save file " + *path + "\n" + saved.message()),
                             platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation, "Save File");
    }
}

void frmReportWorkbook::OpenInSpreadsheet() {
    if (!m_book) return;
    const std::string file =
        m_services.temporaryWorkbookPath ? m_services.temporaryWorkbookPath() : std::string();
    // An empty path becomes a failure without trying to save, so both cases end in the one message
    // below.
    const platform::Status saved =
        file.empty() ? platform::Status::fail(platform::ErrorCode::Io, "No temporary folder")
                     : workbook::saveXlsx(*m_book, platform::FileState::absent(file));
    if (!saved) {
        platform::ui::msgBox(qs("Unable to save file " + file + "\n" + saved.message()),
                             platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                             "Open in Spreadsheet");
        return;
    }
    const std::string program =
        m_services.spreadsheetProgram ? m_services.spreadsheetProgram() : std::string();
    // Without a program set, the desktop's handler for the file type is asked instead.
    if (program.empty()) {
        if (!platform::ui::openUrl(QUrl::fromLocalFile(qs(file)))) {
            platform::ui::msgBox(qs("No program on this desktop opens " + file),
                                 platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                                 "Open in Spreadsheet");
        }
        return;
    }
    if (!m_services.startProgram || !m_services.startProgram(program, file)) {
        platform::ui::msgBox(qs("Unable to start " + program), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Open in Spreadsheet");
    }
}

void frmReportWorkbook::closeFromReports() {
    // Set before closing, as close() runs closeEvent, which would otherwise call userClosed
    // although the reports are closing the workbook themselves.
    m_closingFromReports = true;
    detach();
    // Inside the main window the frame around the window closes, and takes the window along.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        frame->close();
    } else {
        close();
    }
}

void frmReportWorkbook::closeEvent(QCloseEvent* event) {
    // Closing the window is quitting the spreadsheet: the reports stop writing until opened.
    detach();
    // Called after detach because the handler may close the workbook, and m_book must not point to
    // it by then.
    if (!m_closingFromReports && userClosed) userClosed();
    QWidget::closeEvent(event);
}

}  // namespace analysis::reports::ui

#include "moc_frmReportWorkbook.cpp"
