/*
 * Shows the loaded car's record as a grid of rows and, at OK, writes back just the rows the user
 * edited. m_followed holds the edit state by row key: typing or pasting marks a row, a refill
 * leaves marked rows as shown, and OK copies only marked rows. The refill runs once in the
 * constructor and again whenever the main window's file follow calls back. OK works in a fixed
 * order: check the values, settle conflicts with another program's save, store into a copy, copy
 * the marked fields, save the file.
 */
#include "config/mainwindow/ui/frmSetup.h"

#include <algorithm>
#include <span>
#include <string>
#include <type_traits>
#include <variant>

#include <QLineEdit>
#include <QTableWidget>

#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/form_util.h"

namespace config {

using shared::ui::qs;
using shared::ui::ss;

frmSetup::frmSetup(frmMDIForm& main, QWidget* parent)
    : SetupSheetWindow(mainwindow::sheetRows(), EditorBlank::Before, parent), m_main(main) {
    setWindowTitle(QStringLiteral("Setup Sheet (%1)").arg(main.currentCar()));
    showFileInfo(m_main.carStore().currentCarFilePath().string(),
                 platform::fetchText(m_main.carStore().record().FileVersion));
    setPrintout(1200, std::to_string(main.currentCar()),
                QStringLiteral("Setup Sheet %1.pdf").arg(main.currentCar()));
    UpdateProperties2();
    // A row is the user's once typed in (the editor over it) or pasted into; a fill is no edit.
    connect(editor(), &QLineEdit::textEdited, this, [this] {
        if (grid()->currentRow() >= 0) m_followed.touch(keyOf(grid()->currentRow()));
    });
    // Column 1 holds the values. m_filling keeps the cell changes made by a refill from marking
    // rows as edited.
    connect(grid(), &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!m_filling && item->column() == 1) m_followed.touch(keyOf(item->row()));
    });
    m_followed.followWith(&m_main.fileFollow(), this, [this] { UpdateProperties2(); });
}

// The key of row 7 is "row 7". cmdOK_Click gets the number back by dropping the first four
// characters, so the prefix must keep that length.
std::string frmSetup::keyOf(int row) { return "row " + std::to_string(row); }

void frmSetup::UpdateProperties2() {
    auto properties = mainwindow::UpdateProperties2(m_main.carStore().record());
    const auto& rows = mainwindow::sheetRows();
    for (int r = 0; r < mainwindow::kSheetRows; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        // Section and read-only rows are never tracked, so they take the record's value at each
        // refill.
        if (row.kind == shared::SheetRow::Kind::Section || row.readOnly) continue;
        auto& value = properties.values[static_cast<std::size_t>(r)];
        const QTableWidgetItem* shown = grid()->item(r, 1);
        // When filled() returns false the text on screen replaces the record's value, so fillGrid
        // puts the user's own text back. A row that has no cell yet keeps the record's value.
        if (!m_followed.filled(keyOf(r), std::string(row.caption), value) && shown) value = ss(shown->text());
    }
    m_filling = true;
    fillGrid(properties);
    m_filling = false;
}

void frmSetup::cmdOK_Click() {
    commitEdit();
    const std::vector<std::string> values = columnValues();
    if (auto problem = mainwindow::checkSheetValues(values)) {
        platform::ui::msgBox(qs(problem->message), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(mainwindow::kSetupSheetTitle));
        grdProperties->setCurrentCell(problem->row, 1);
        return;
    }
    auto& store = m_main.carStore();
    const auto shownValue = [this](const std::string& key) {
        const QTableWidgetItem* item = grid()->item(std::stoi(key.substr(4)), 1);
        return item ? ss(item->text()) : std::string();
    };
    if (!m_followed.askAtOk(&m_main.fileFollow(), store.currentCarFilePath().string(), store.setupName(),
                            std::string(mainwindow::kSetupSheetTitle), shownValue))
        return;  // No: nothing is written, and the sheet stays open as edited
    // The sheet's values stored into a copy; only the rows the user set go into the record, each
    // at its own field, and every other value stays as the record holds it.
    shared::CarConfig sheet = store.record();
    auto stored = mainwindow::SaveProperties2(values, sheet);
    // A failure here has touched only the copy, so the loaded record is unchanged.
    if (!stored) {
        platform::ui::msgBox(qs(stored.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(mainwindow::kSetupSheetTitle));
        return;
    }
    const auto& rows = mainwindow::sheetRows();
    for (int r = 0; r < mainwindow::kSheetRows; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        if (!row.field || row.readOnly || !m_followed.touched(keyOf(r))) continue;
        // Both calls use the same row's accessor, so the two variants refer to the same field in
        // the record and in the copy. The pointers and spans are passed by value but still write
        // through to the record. std::visit must compile for every pairing of alternatives, and
        // the type tests turn the mismatched ones into no-ops.
        std::visit(
            [](auto to, auto from) {
                if constexpr (std::is_same_v<decltype(to), std::span<char>> &&
                              std::is_same_v<decltype(from), std::span<char>>) {
                    std::copy(from.begin(), from.end(), to.begin());
                } else if constexpr (std::is_pointer_v<decltype(to)> &&
                                     std::is_same_v<decltype(to), decltype(from)>) {
                    *to = *from;
                }
            },
            row.field(store.record()), row.field(sheet));
    }
    if (!m_main.SaveCarFile()) return;  // not saved: the sheet stays open as edited
    accept();
}

}  // namespace config

#include "moc_frmSetup.cpp"
