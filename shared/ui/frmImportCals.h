#pragma once
// "Import Calibration": the calibrations of the calibration library workbook, one sheet per
// tab, narrowed by typing the start of a name. The chosen index is the highlighted row's (clicked
// or moved to by keyboard) while the list shows it, -1 where none is highlighted, and -1 after
// Cancel.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "shared/calibration_library.h"
#include "shared/workbook/workbook.h"

class QLabel;
class QTabBar;
class QTreeWidget;

namespace shared::ui {

/// The library workbook, read once at the first import and kept until the calibration window
/// goes; a missing or unreadable file is reported and gives an empty workbook.
class CalibrationLibraryFile {
public:
    explicit CalibrationLibraryFile(std::string installRoot) : m_installRoot(std::move(installRoot)) {}
    /// OpenCalibrationLibrary: reads the workbook when it is not open yet.
    void OpenCalibrationLibrary();
    /// CloseCalibrationLibrary.
    void CloseCalibrationLibrary() { m_book.reset(); }
    bool isOpen() const { return m_book.has_value(); }
    /// How often the file was read (once per opening).
    int reads() const { return m_reads; }
    /// Sheet `index` (0-based); an empty sheet when there is none.
    const shared::workbook::Sheet& sheet(int index) const;

private:
    std::string m_installRoot;
    std::optional<shared::workbook::Workbook> m_book;
    int m_reads = 0;
};

class frmImportCals : public QDialog {
    Q_OBJECT
public:
    frmImportCals(CalibrationLibraryFile& library, QWidget* parent = nullptr);

    std::int16_t chosenIndex() const { return m_chosen; }
    const std::vector<WorkbookCalibration>& calibrations() const { return m_sheet.Calibrations; }
    const WorkbookCalibration* chosen() const;

    void LoadChannels();
    void ReadLibrarySheet();
    void selectTab(int index);
    void typeKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QTreeWidget* list() const { return lvwImport; }
    QString filterPane() const;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CalibrationLibraryFile& m_library;
    LibrarySheet m_sheet;
    std::string m_filter;
    std::int16_t m_chosen = -1;
    bool m_loading = false;  // the list being filled: its selection says nothing of the user's
    QTabBar* tbsOptions;
    QTreeWidget* lvwImport;
    QLabel* m_pane1;
    QLabel* m_pane2;
};

}  // namespace shared::ui
