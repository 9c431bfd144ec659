/*
 * Shows a run of logger memory as rows and lets the user move the run or write to it. The address
 * window stores a start and range in the view and calls ShowAddresses, which rebuilds the rows
 * with their addresses; a timer then has refresh fill in the byte columns from the device. Writing
 * goes the other way: the selected rows' address texts are parsed back into numbers and handed to
 * WriteMemoryBytes. The row order ties these together, as row i stands for the start address plus
 * i.
 */
#include "logpull/ui/CAddressView.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <vector>

#include "logpull/memory_view.h"
#include "logpull/ui/CLogpullApp.h"
#include "logpull/ui/CMainFrame.h"
#include "logpull/ui/dialogs.h"
#include "platform/core/cp1252.h"

namespace logpull::ui {

namespace {

// The format chosen last in Write Data, for the program's run.
DataFormat g_lastFormat = DataFormat::Hex;

}  // namespace

CAddressDlg::CAddressDlg(CAddressView& view, QWidget* parent) : QDialog(parent), m_view(view) {
    setWindowTitle(QStringLiteral("Enter Address"));
    setObjectName(QStringLiteral("CAddressDlg"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("edt1032"));
    // The filter sees the arrow keys before the line edit does; Up and Down there do the same as
    // the two buttons.
    m_address->installEventFilter(this);
    auto* up = new QPushButton(QStringLiteral("\u25B2"), this);
    auto* down = new QPushButton(QStringLiteral("\u25BC"), this);
    up->setObjectName(QStringLiteral("spn1034up"));
    down->setObjectName(QStringLiteral("spn1034down"));
    connect(up, &QPushButton::clicked, this, [this] { step(-1); });
    connect(down, &QPushButton::clicked, this, [this] { step(1); });
    auto* row = new QHBoxLayout;
    row->addWidget(m_address);
    row->addWidget(up);
    row->addWidget(down);
    form->addRow(QStringLiteral("Address:"), row);
    m_range = new QLineEdit(this);
    m_range->setObjectName(QStringLiteral("edt1033"));
    form->addRow(QStringLiteral("Range:"), m_range);
    layout->addLayout(form);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CAddressDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
    m_range->setText(QString::number(m_view.range()));
    showAddress();
}

// Four upper-case hexadecimal digits, filled with zeros: 0x1F shows as "001F".
void CAddressDlg::showAddress() {
    m_address->setText(QStringLiteral("%1").arg(m_view.startAddress(), 4, 16, QLatin1Char('0')).toUpper());
}

// OK applies the values and leaves the window open, as QDialog::accept is not called. The range is
// checked before either setter runs, so a refused range leaves the view as it was.
void CAddressDlg::accept() {
    const auto range = integerField(m_range->text(), std::pair(1, 64));
    if (!range) return;
    m_view.setRange(*range);
    m_view.setStartAddress(parseDataValue(DataFormat::Hex, m_address->text().toStdString()));
    m_view.ShowAddresses();
}

bool CAddressDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_address && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            step(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Steps from the view's own start address, so an address typed but not confirmed with OK is
// replaced by the stepped one.
void CAddressDlg::step(int delta) {
    m_view.setStartAddress(steppedStartAddress(m_view.startAddress(), m_view.range(), delta));
    showAddress();
    m_view.ShowAddresses();
}

CAddressView::CAddressView(CLogpullApp& app, QWidget* parent) : QTreeWidget(parent), m_app(app) {
    setObjectName(QStringLiteral("CAddressView"));
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setColumnCount(5);
    setHeaderLabels({QStringLiteral("Addr"), QStringLiteral("Dec"), QStringLiteral("Hex"),
                     QStringLiteral("ASCII"), QStringLiteral("Binary")});
    const int widths[5] = {50, 40, 40, 30, 80};
    for (int c = 0; c < 5; ++c) setColumnWidth(c, widths[c]);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &CAddressView::onColumnClicked);
    if (m_app.mainFrame()) m_app.mainFrame()->setMemoryViewOpen(true);
    ShowAddresses();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CAddressView::refresh);
    timer->start(200);
}

CAddressView::~CAddressView() {
    // The address window refers to this view but is a child of window(), so it would outlive the
    // view if it were not deleted here.
    delete m_addressDlg;
    if (m_app.mainFrame()) m_app.mainFrame()->setMemoryViewOpen(false);
}

// Rebuilding drops the selection and leaves the four value columns empty until the next refresh.
void CAddressView::ShowAddresses() {
    clear();
    for (int i = 0; i < memoryRowCount(m_start, m_range); ++i) {
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, QString::fromStdString(addressText(static_cast<std::uint16_t>(m_start + i))));
        for (int c = 0; c < 5; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void CAddressView::refresh() {
    std::array<std::uint8_t, 64> bytes{};
    // Reads 64 bytes whatever the range, matching the upper limit in CAddressDlg::accept; a larger
    // range would need a larger buffer and read. When the read fails, the rows keep their last
    // texts.
    if (!m_app.device().ControlIn('A', m_start, 0, 64, bytes.data())) return;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const auto texts =
            memoryRowTexts(static_cast<std::uint16_t>(m_start + i), bytes[static_cast<std::size_t>(i)]);
        for (int c = 1; c < 5; ++c)
            topLevelItem(i)->setText(c, QString::fromStdString(texts[static_cast<std::size_t>(c)]));
    }
}

void CAddressView::onColumnClicked(int column) {
    // Just the address column's header opens the window, and a click while one exists does
    // nothing.
    if (column != 0 || m_addressDlg) return;
    m_addressDlg = new CAddressDlg(*this, window());
    connect(m_addressDlg, &QDialog::rejected, this, [this] {
        // The dialog is still sending its signal here, so its deletion waits for the event loop.
        // The pointer is cleared at once, so the next click can open a new one.
        m_addressDlg->deleteLater();
        m_addressDlg = nullptr;
    });
    m_addressDlg->show();
}

void CAddressView::OnWriteData() {
    if (!m_app.device().onLine()) {
        m_app.prompts().message("LCU is off-line");
        return;
    }
    CDatumDlg dlg(this);
    dlg.setFormat(g_lastFormat);
    // In ASCII the text "0" would mean the character with code 48, so that format starts with a
    // blank instead.
    dlg.setDataText(g_lastFormat == DataFormat::Ascii ? QStringLiteral(" ") : QStringLiteral("0"));
    if (dlg.exec() != QDialog::Accepted) return;
    // Stored after the dialog is accepted, so Cancel does not change the format offered next time.
    g_lastFormat = dlg.format();
    // ASCII takes the code of the first character as the logger's 8-bit text has it.
    const std::string data = platform::fromUtf8(dlg.dataText().toStdString());
    const std::uint16_t value = parseDataValue(dlg.format(), data);
    std::vector<std::uint16_t> addresses;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (topLevelItem(i)->isSelected()) {
            // The address comes from the text of column 0, so that column has to stay plain
            // hexadecimal.
            addresses.push_back(parseDataValue(DataFormat::Hex, topLevelItem(i)->text(0).toStdString()));
        }
    }
    WriteMemoryBytes(m_app.device(), m_app.prompts(), addresses, value);
}

void CAddressView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The base class is not called for a right click: its press handling can change the
        // selection that is about to be written.
        OnWriteData();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

// Going to state 2 hides the address window and leaving 2 shows it again; a change between other
// states, such as 1 to 3, leaves it alone. The last state is recorded even with no address window
// open, so one opened later is handled correctly.
void CAddressView::OnFrameShowStateChanged(int showState) {
    if (showState == m_lastShowState) return;
    if (m_addressDlg) {
        if (showState == 2) {
            m_addressDlg->hide();
        } else if (m_lastShowState == 2) {
            m_addressDlg->show();
        }
    }
    m_lastShowState = showState;
}

}  // namespace logpull::ui

#include "moc_CAddressView.cpp"
