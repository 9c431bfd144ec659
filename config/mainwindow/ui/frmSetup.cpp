#include "config/mainwindow/ui/frmSetup.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QMouseEvent>
#include <QTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>

#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/mainwindow/ui/print_job.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace config {

using mainwindow::kSheetRows;
using mainwindow::sheetRows;
using shared::ui::px;
using shared::ui::qs;
using shared::ui::ss;
using Kind = mainwindow::SheetRow::Kind;

namespace {

/// The member rows of each section row.
std::pair<int, int> sectionMembers(int row) {
    switch (row) {
    case 0: return {1, 9};
    case 10: return {11, 19};
    case 20: return {21, 28};
    default: return {30, 33};
    }
}

}  // namespace

frmSetup::frmSetup(frmMDIForm& main, QWidget* parent) : QDialog(parent), m_main(main) {
    setObjectName("frmSetup");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(px(6540), px(7725));
    setWindowTitle(QStringLiteral("Setup Sheet (%1)").arg(main.currentCar()));

    lblName = new QLabel("Name:", this);
    lblName->setGeometry(px(120), px(120), px(1815), px(255));
    lblInfo = new QLabel(this);
    lblInfo->setObjectName("lblInfo");
    lblInfo->setGeometry(px(2040), px(120), px(4095), px(255));
    grdProperties = new QTableWidget(kSheetRows, 2, this);
    grdProperties->setObjectName("grdProperties");
    grdProperties->setGeometry(0, px(360), px(6375), px(6615));
    grdProperties->horizontalHeader()->hide();
    grdProperties->verticalHeader()->hide();
    grdProperties->setEditTriggers(QAbstractItemView::NoEditTriggers);
    txtEdit = new QLineEdit(grdProperties->viewport());
    txtEdit->setObjectName("txtEdit");
    txtEdit->setFrame(false);
    txtEdit->hide();

    cmdPrint = new QPushButton("Print", this);
    cmdPrint->setObjectName("cmdPrint");
    cmdPrint->setGeometry(px(2880), px(7200), px(1095), px(375));
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(px(4080), px(7200), px(1095), px(375));
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(px(5280), px(7200), px(1095), px(375));
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    cmdPrint->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, &frmSetup::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPrint, &QPushButton::clicked, this, &frmSetup::cmdPrint_Click);
    connect(grdProperties, &QTableWidget::cellClicked, this,
            [this](int row, int) { grdProperties_Click(row); });
    connect(grdProperties, &QTableWidget::currentCellChanged, this, [this] { commitEdit(); });
    connect(txtEdit, &QLineEdit::returnPressed, this, &frmSetup::commitEdit);

    // The Edit menu never stands in a menu bar: the grid pops it up over a selection.
    mnuEdit = new QMenu("&Edit", this);
    mnuEdit->setObjectName("mnuEdit");
    mnuCopy = mnuEdit->addAction("&Copy", this, &frmSetup::mnuCopy_Click);
    mnuCopy->setObjectName("mnuCopy");
    mnuPaste = mnuEdit->addAction("&Paste", this, &frmSetup::mnuPaste_Click);
    mnuPaste->setObjectName("mnuPaste");
    mnuPaste->setEnabled(false);
    grdProperties->viewport()->installEventFilter(this);

    const auto path = m_main.carStore().currentCarFilePath();
    const QFileInfo info(qs(path.string()));
    lblInfo->setText(info.fileName() + " - " + info.lastModified().toString(Qt::TextDate) + " - " +
                     qs(platform::fetchText(m_main.carStore().record().FileVersion)));
    UpdateProperties2();
}

void frmSetup::UpdateProperties2() {
    m_properties = mainwindow::UpdateProperties2(m_main.carStore().record());
    const QColor sectionGrey(224, 224, 224);
    for (int row = 0; row < kSheetRows; ++row) {
        for (int col = 0; col < 2; ++col) {
            const auto& text = col == 0 ? m_properties.names[static_cast<std::size_t>(row)]
                                        : m_properties.values[static_cast<std::size_t>(row)];
            auto* item = new QTableWidgetItem(qs(text));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (sheetRows()[static_cast<std::size_t>(row)].kind == Kind::Section) {
                item->setBackground(sectionGrey);
                if (col == 0) {
                    QFont bold = item->font();
                    bold.setBold(true);
                    item->setFont(bold);
                }
            }
            grdProperties->setItem(row, col, item);
        }
    }
}

void frmSetup::grdProperties_Click(int row) {
    if (row < 0 || row >= kSheetRows) return;
    if (SelectedRow >= 0) grdProperties->item(SelectedRow, 0)->setBackground(palette().window());
    const auto& def = sheetRows()[static_cast<std::size_t>(row)];
    if (def.kind == Kind::Section) {
        const auto [first, last] = sectionMembers(row);
        for (int member = first; member <= last; ++member) {
            grdProperties->setRowHidden(member, !grdProperties->isRowHidden(member));
        }
        SelectedRow = -1;
        return;
    }
    grdProperties->item(row, 0)->setBackground(palette().highlight());
    SelectedRow = row;
    grdProperties->setCurrentCell(row, 1);  // commits an edit open elsewhere
    if (def.readOnly) return;               // "LCU #" is cleared by every save: shown, not edited
    const QRect cell = grdProperties->visualItemRect(grdProperties->item(row, 1));
    txtEdit->setGeometry(cell.adjusted(0, 0, 0, 0));
    txtEdit->setText(" " + grdProperties->item(row, 1)->text());
    txtEdit->end(false);
    txtEdit->show();
    txtEdit->setFocus();
    m_editRow = row;
}

void frmSetup::commitEdit() {
    if (m_editRow < 0 || !txtEdit->isVisible()) return;
    QString text = txtEdit->text();
    while (text.startsWith(' ')) text.remove(0, 1);
    grdProperties->item(m_editRow, 1)->setText(text);
    txtEdit->hide();
    m_editRow = -1;
}

void frmSetup::cmdOK_Click() {
    commitEdit();
    std::vector<std::string> values;
    for (int row = 0; row < kSheetRows; ++row) values.push_back(ss(grdProperties->item(row, 1)->text()));
    if (auto problem = mainwindow::checkSheetValues(values)) {
        platform::ui::msgBox(qs(problem->message), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(mainwindow::kSetupSheetTitle));
        grdProperties->setCurrentCell(problem->row, 1);
        return;
    }
    auto stored = mainwindow::SaveProperties2(values, m_main.carStore().record());
    if (!stored) {
        platform::ui::msgBox(qs(stored.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(mainwindow::kSetupSheetTitle));
        return;
    }
    m_main.SaveCarFile();
    accept();
}

void frmSetup::cmdPrint_Click() {
    QPrinter printer;
    const auto car = std::to_string(m_main.currentCar());
    runPrintJob(printer, this, QStringLiteral("Setup Sheet %1.pdf").arg(m_main.currentCar()),
                [&](platform::ui::DrawSurface& page, const std::function<void()>& newPage) {
                    mainwindow::PrintSetup(page, car, m_properties, newPage);
                });
}

bool frmSetup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdProperties->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const auto button = mouse->button();
        const QPoint pos = mouse->globalPosition().toPoint();
        // After the grid's own handling, so the selection is complete.
        QTimer::singleShot(0, this, [this, button, pos] { grdProperties_MouseUp(button, pos); });
    }
    return QDialog::eventFilter(watched, event);
}

void frmSetup::grdProperties_MouseUp(Qt::MouseButton button, const QPoint& globalPos) {
    mnuPaste->setEnabled(!QApplication::clipboard()->text().isEmpty());
    const auto ranges = grdProperties->selectedRanges();
    if (button != Qt::LeftButton || ranges.isEmpty() || ranges.front().rowCount() < 2) return;
    popupEditMenu(*mnuEdit, globalPos);
    const int row = grdProperties->currentRow();
    const int column = grdProperties->currentColumn();
    grdProperties->clearSelection();
    if (row >= 0 && column >= 0)
        grdProperties->setRangeSelected(QTableWidgetSelectionRange(row, column, row, column), true);
}

void frmSetup::mnuCopy_Click() {
    const auto ranges = grdProperties->selectedRanges();
    if (ranges.isEmpty()) return;
    const auto& range = ranges.front();
    std::vector<std::vector<std::string>> cells;
    for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
        auto& line = cells.emplace_back();
        for (int column = range.leftColumn(); column <= range.rightColumn(); ++column) {
            line.push_back(ss(grdProperties->item(row, column)->text()));
        }
    }
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(qs(mainwindow::cellsText(cells)));
}

void frmSetup::mnuPaste_Click() {
    const auto ranges = grdProperties->selectedRanges();
    if (ranges.isEmpty()) return;
    const auto& range = ranges.front();
    const auto cells = mainwindow::cellsOfText(ss(QApplication::clipboard()->text()),
                                               static_cast<std::size_t>(range.rowCount()),
                                               static_cast<std::size_t>(range.columnCount()));
    for (std::size_t r = 0; r < cells.size(); ++r) {
        for (std::size_t c = 0; c < cells[r].size(); ++c) {
            if (!cells[r][c]) continue;
            grdProperties
                ->item(range.topRow() + static_cast<int>(r), range.leftColumn() + static_cast<int>(c))
                ->setText(qs(*cells[r][c]));
        }
    }
}

void frmSetup::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int gridWidth = width() - px(125);
    grdProperties->resize(gridWidth, grdProperties->height());
    grdProperties->setColumnWidth(0, px(2000));
    grdProperties->setColumnWidth(1, gridWidth - grdProperties->x() - px(2000));
}

}  // namespace config
