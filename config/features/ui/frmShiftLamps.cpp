/*
 * Shows the shift lamp thresholds as a grid of text, one row per gear and one column per lamp, and
 * writes them back when OK is accepted. loadShiftLamps supplies the grid, showCells puts it into
 * the table items, and cells() reads it out again for storeShiftLamps. Until then the items hold
 * the only working copy, so Cancel just drops them. Paste, fill and offset each take a copy of the
 * whole grid, change the selected range in it and show it again. Keys are filtered before they
 * open a cell editor, and releasing the mouse over several cells opens the edit menu.
 */
#include "config/features/ui/frmShiftLamps.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "config/features/ui/logging_table_lists.h"
#include "platform/core/number_rules.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmDataIn.h"

namespace config::features::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// The cell editor: a borderless light yellow box that lets only partial numbers stand and
// commits the shortest text of its number.
class CellEditor : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName("txtEdit");
        edit->setFrame(false);
        edit->setStyleSheet("background-color: #FFFFE0;");
        edit->setAlignment(Qt::AlignCenter);
        // The "cellText" property holds the last text that was accepted, so a refused keystroke or
        // paste puts the box back to it. For example, if "65x" is refused after "65", the box
        // shows "65" again. setText does not emit textEdited, so the reset does not run this
        // handler a second time.
        QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            if (!IsPartialNumber(ss(text)))
                edit->setText(edit->property("cellText").toString());
            else
                edit->setProperty("cellText", text);
        });
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = static_cast<QLineEdit*>(editor);
        // Qt can call this again while the editor is open, when the cell's data changes. The
        // cell's text is taken only into an empty box, so what the user has typed stays. The
        // property is set here too, so that the first refused keystroke has a text to go back to.
        if (edit->text().isEmpty()) edit->setText(index.data().toString());
        edit->setProperty("cellText", edit->text());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, qs(committedCellText(ss(static_cast<QLineEdit*>(editor)->text()))));
    }
};

// The five lamps above the columns, in the colours of the wheel's shift lights.
class LampRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Each lamp gets an equal share of the width and is centred in it. With a row 360 wide and 24
    // high, a share is 72 and the circle 20 across, so the first starts at x = 26 and the second
    // at 98.
    void paintEvent(QPaintEvent*) override {
        static const QColor colours[kLamps] = {Qt::blue, QColor(0, 192, 0), Qt::yellow, QColor(255, 128, 0),
                                               Qt::red};
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int w = width() / kLamps;
        const int d = std::min(w, height()) - 4;
        for (int k = 0; k < kLamps; ++k) {
            p.setBrush(colours[k]);
            p.setPen(Qt::darkGray);
            p.drawEllipse(QRect(k * w + (w - d) / 2, 2, d, d));
        }
    }
};

}  // namespace

frmShiftLamps::frmShiftLamps(ShiftLampTable& thresholds, QWidget* parent)
    : QDialog(parent), m_thresholds(thresholds) {
    setObjectName("frmShiftLamps");
    setWindowTitle("Shift Lamps");
    setFixedSize(shared::ui::px(7000), shared::ui::px(4300));
    auto* label = new QLabel("Shift Data :", this);
    place(label, 120, 60, 1500, 260);
    auto* lamps = new LampRow(this);
    // The lamps line up with the columns below: five columns of 1080 make 5400, and the row starts
    // just past the 1200 wide gear headings. A change to either width must be made here as well.
    place(lamps, 1340, 300, 5400, 360);
    grdLamps = new QTableWidget(kGears, kLamps, this);
    grdLamps->setObjectName("grdLamps");
    place(grdLamps, 120, 700, 6760, 2900);
    QStringList heads, gears;
    for (int k = 1; k <= kLamps; ++k) heads << QString("RPM %1").arg(k);
    for (const char* g : {"1st Gear", "2nd Gear", "3rd Gear", "4th Gear", "5th Gear", "6th Gear", "7th Gear"})
        gears << g;
    grdLamps->setHorizontalHeaderLabels(heads);
    grdLamps->setVerticalHeaderLabels(gears);
    grdLamps->verticalHeader()->setFixedWidth(shared::ui::px(1200));
    for (int c = 0; c < kLamps; ++c) grdLamps->setColumnWidth(c, shared::ui::px(1080));
    grdLamps->verticalHeader()->setDefaultSectionSize(shared::ui::px(330));
    grdLamps->horizontalHeader()->setFixedHeight(shared::ui::px(330));
    // With no scroll bars the whole table has to fit its box: the heading and seven rows of 330
    // take 2640 of the 2900 height.
    grdLamps->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdLamps->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table does not take ownership of a delegate, so the editor is made its child to be
    // deleted with it.
    grdLamps->setItemDelegate(new CellEditor(grdLamps));
    grdLamps->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed);
    // Key presses arrive at the table itself but mouse events at its viewport, so eventFilter has
    // to watch both.
    grdLamps->installEventFilter(this);
    grdLamps->viewport()->installEventFilter(this);

    mnuEdit = new QMenu("&Edit", this);
    mnuEdit->setObjectName("mnuEdit");
    auto* cut = mnuEdit->addAction("Cu&t", this, &frmShiftLamps::CopySelection);
    cut->setObjectName("mnuCut");
    mnuEdit->addAction("&Copy", this, &frmShiftLamps::CopySelection)->setObjectName("mnuCopy");
    mnuPaste = mnuEdit->addAction("&Paste", this, &frmShiftLamps::pasteSelection);
    mnuPaste->setObjectName("mnuPaste");
    mnuEdit->addSeparator();
    mnuEdit->addAction("&Fill", this, &frmShiftLamps::fillSelection)->setObjectName("mnuFill");
    mnuEdit->addAction("&Offset", this, &frmShiftLamps::offsetSelection)->setObjectName("mnuOffset");

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    place(ok, 4300, 3760, 1200, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 5620, 3760, 1200, 375);
    connect(ok, &QPushButton::clicked, this, &frmShiftLamps::SaveChanges);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    showCells(loadShiftLamps(thresholds));
}

// Creates the items on the first call, made by the constructor, and afterwards only changes their
// text, so the selection survives a refresh.
void frmShiftLamps::showCells(const LampGrid& grid) {
    for (int r = 0; r < kGears; ++r) {
        for (int c = 0; c < kLamps; ++c) {
            auto* item = grdLamps->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                item->setTextAlignment(Qt::AlignCenter);
                grdLamps->setItem(r, c, item);
            }
            item->setText(qs(grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
        }
    }
}

// Reads each item without a null check, which relies on showCells having filled every cell first.
LampGrid frmShiftLamps::cells() const {
    LampGrid grid;
    for (int r = 0; r < kGears; ++r) {
        for (int c = 0; c < kLamps; ++c)
            grid[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = ss(grdLamps->item(r, c)->text());
    }
    return grid;
}

// Both ends of the range are inclusive. Only the first selected block counts; with none selected
// the current cell stands for the range, and with no current cell all four values are -1.
CellRange frmShiftLamps::selection() const {
    CellRange range{grdLamps->currentRow(), grdLamps->currentColumn(), grdLamps->currentRow(),
                    grdLamps->currentColumn()};
    const auto ranges = grdLamps->selectedRanges();
    if (!ranges.isEmpty()) {
        const auto& s = ranges.front();
        range = {s.topRow(), s.leftColumn(), s.bottomRow(), s.rightColumn()};
    }
    return range;
}

void frmShiftLamps::CopySelection() {
    QApplication::clipboard()->setText(qs(copyCells(cells(), selection())));
}

void frmShiftLamps::pasteSelection() {
    LampGrid grid = cells();
    pasteCells(grid, selection(), ss(QApplication::clipboard()->text()));
    showCells(grid);
}

void frmShiftLamps::fillSelection() {
    const CellRange range = selection();
    // Nothing chosen (no cell under the range's corner): nothing to fill.
    const QTableWidgetItem* corner = grdLamps->item(range.Row, range.Column);
    if (!corner) return;
    const float start = static_cast<float>(platform::Val(ss(corner->text())));
    // The top left cell's number is offered as the starting value. If the box returns no value,
    // the grid stays as it was.
    if (auto value = shared::ui::frmDataIn::ask(this, "Fill Range With", start)) {
        LampGrid grid = cells();
        fillCells(grid, range, *value);
        showCells(grid);
    }
}

void frmShiftLamps::offsetSelection() {
    if (auto value = shared::ui::frmDataIn::ask(this, "Offset Range With", 0.0f)) {
        LampGrid grid = cells();
        offsetCells(grid, selection(), *value);
        showCells(grid);
    }
}

void frmShiftLamps::ClearSelection() {
    const int r = grdLamps->currentRow(), c = grdLamps->currentColumn();
    grdLamps->clearSelection();
    if (auto* item = grdLamps->item(r, c)) item->setSelected(true);
}

// A single cell gets no menu, so plain clicks stay free for editing. exec returns only after the
// chosen action has run, so the selection must be cleared after it, not before.
void frmShiftLamps::popupEditMenu(const QPoint& globalPos) {
    const CellRange r = selection();
    if (r.Row == r.EndRow && r.Column == r.EndColumn) return;
    mnuPaste->setEnabled(!QApplication::clipboard()->text().isEmpty());
    mnuEdit->exec(globalPos);
    ClearSelection();
}

void frmShiftLamps::SaveChanges() {
    // An edit still open is committed first: its editor losing the focus commits it.
    if (QWidget* w = QApplication::focusWidget(); w && w->objectName() == "txtEdit") w->clearFocus();
    // On a refusal the message is shown and the window stays open with the cells as edited, so the
    // user can correct them.
    if (auto refused = storeShiftLamps(cells(), m_thresholds)) {
        showRefusal(refused->Title, refused->Text);
        return;
    }
    accept();
}

// Returning true swallows the key before the table can open an editor with it. Keys without
// printable text, such as the arrows or Enter, pass through.
bool frmShiftLamps::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdLamps && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // A typed character starts an edit only when it can begin a number; "-" and "=" never.
        if (!text.isEmpty() && text.at(0).isPrint() &&
            (text == "-" || text == "=" || !IsPartialNumber(ss(text))))
            return true;
    }
    if (watched == grdLamps->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        popupEditMenu(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    }
    return QDialog::eventFilter(watched, event);
}

// Blocks until the window closes and reports no result: the caller sees an accepted edit only in
// the table it handed in.
void editShiftLampTable(ShiftLampTable& thresholds, QWidget* parent) {
    frmShiftLamps window(thresholds, parent);
    window.exec();
}

}  // namespace config::features::ui

#include "moc_frmShiftLamps.cpp"
