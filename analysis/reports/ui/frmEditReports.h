#pragma once
// "Edit Reports": one report definition's name, kind and channel entries. The entries are
// edited in a working copy, in place: three drop-down lists laid over a row's cells, taken
// over when the row is left. Saving writes the definition into the table it was given (the
// setup dialog's working copy); closing any other way leaves the table as it was.

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

#include "analysis/core/outing_records.h"
#include "analysis/reports/report_definitions.h"

class QComboBox;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace analysis::reports::ui {

/// What the editor's menus reach outside it.
struct EditorServices {
    std::function<void(QWidget* parent)> printerSetup;
    std::function<void(QWidget* parent)> showAbout;
};

class frmEditReports : public QDialog {
    Q_OBJECT
public:
    /// Edits the definition at the table's current report index; an index equal to the report
    /// count starts a new one there. `outing` gives the channels offered (none: no channel).
    frmEditReports(ReportDefinitionTable& table, const core::OutingRecord* outing, EditorServices services,
                   QWidget* parent = nullptr);

    void ShowReports();
    void AddReport();
    void EditReport();
    void UpdateReports();
    void DeleteReport();
    void SaveReports();
    /// The picture number of a channel id: 1 analog, 2 ids 64-111, 3 ids 112-127, 4 ECU,
    /// 5 ids 256 and above, 0 otherwise.
    static std::int16_t SelectIcon(std::int16_t channelId);

    /// Whether the in-place editor is open.
    bool inPlaceEditorOpen() const;
    std::int16_t currentEntry() const { return m_currentEntry; }
    const std::array<ChannelEntry, kChannelEntries>& workEntries() const { return m_work; }

    QLineEdit* txtName;
    QTreeWidget* lvwReports;
    QComboBox* cboType;
    QComboBox* cboChannel;
    QComboBox* cboMethod;
    QComboBox* cboWhere;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdAdd;
    QPushButton* cmdEdit;
    QPushButton* cmdDelete;
    QMenuBar* menuBar;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool splitTimes() const;
    bool graphic() const;
    void placeOver(QComboBox* box, int entry, int column);
    void listClicked(QTreeWidgetItem* item);

    ReportDefinitionTable& m_table;
    const core::OutingRecord* m_outing;
    EditorServices m_services;
    std::int16_t m_index = 0;
    std::array<ChannelEntry, kChannelEntries> m_work{};
    std::int16_t m_currentEntry = -1;
    QWidget* m_client;
};

}  // namespace analysis::reports::ui
