#pragma once
// "Open Reports": the report definitions to choose one from. Open marks the chosen definition
// open and every other definition of its kind not open; the caller then writes the reports.

#include <QDialog>

#include <cstdint>
#include <string>

#include "analysis/reports/report_definitions.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace analysis::reports::ui {

class frmOpenReports : public QDialog {
    Q_OBJECT
public:
    explicit frmOpenReports(ReportDefinitionTable& table, QWidget* parent = nullptr);

    /// Fills the list: one item per definition in table order.
    void LoadAllReports();
    /// "Lap", "Global", "Split", "Event", "Track"; empty for any other kind.
    static std::string CurrentType(std::int16_t kind);

    void cmdOpen_Click();
    void cmdCancel_Click();
    /// True after Open with a definition chosen (the dialog's DialogOK).
    bool dialogOK() const { return m_dialogOK; }
    std::int16_t selectedReport() const { return m_selectedReport; }

    QTreeWidget* lvwReports;
    QPushButton* cmdOpen;
    QPushButton* cmdCancel;

protected:
    /// The arrow keys, Tab and Enter do nothing: a definition is chosen by a click only.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lvwReports_ItemClick(QTreeWidgetItem* item);

    ReportDefinitionTable& m_table;
    std::int16_t m_selectedReport = -1;
    bool m_dialogOK = false;
};

/// Shows the dialog modally over `parent`; its DialogOK.
bool ShowOpenReports(ReportDefinitionTable& table, QWidget* parent);

}  // namespace analysis::reports::ui
