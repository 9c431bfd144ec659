#pragma once
// "Setup": the report settings (template, spreadsheet program, only the fastest laps) and the
// report definitions, listed, created and edited through the report editor, and deleted. The
// dialog works on a copy of the definition table: OK writes the copy to the report definition
// file and reads it back into the program's table; Cancel drops it.

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/core/options.h"
#include "analysis/core/outing_records.h"
#include "analysis/mainwindow/ui/folder_settings_set.h"
#include "platform/ui/user_set_values.h"
#include "analysis/reports/report_definitions.h"
#include "analysis/reports/ui/frmEditReports.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabBar;
class QToolButton;
class QTreeWidget;

namespace analysis::reports::ui {

/// What the setup dialog needs around it.
struct SetupServices {
    ReportFileSite Site;
    /// The current outing whose channels the editor offers; nullptr when none is loaded.
    const core::OutingRecord* Outing = nullptr;
    EditorServices Editor;
    /// The file dialog: title, filter ("description|pattern"), start folder; the chosen path
    /// or nothing when cancelled.
    std::function<std::optional<std::string>(QWidget* parent, const std::string& title,
                                             const std::string& filter, const std::string& folder)>
        chooseFile;
    /// Runs the report editor over the given table (modal); tests may drive it.
    std::function<void(frmEditReports& editor)> runEditor;
    /// Where Apply and OK save the report settings the user set (merged at the value against
    /// what the dialog opened on); none keeps them in memory only.
    platform::SettingsStore* Settings = nullptr;
    /// Raised where another program's save of the settings may show while the dialog stands: the
    /// options follow the settings (followOptions) and the values the user has not edited show
    /// them. None: the dialog shows the options as it opened on them.
    shared::ui::FileFollow* Follow = nullptr;
    std::function<void()> followOptions;
};

class frmReportSetup : public QDialog {
    Q_OBJECT
public:
    frmReportSetup(ReportDefinitionTable& table, core::UserOptions& options, SetupServices services,
                   QWidget* parent = nullptr);

    void LoadAllReports();
    void cmdCreate_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdFile_Click();
    void cmdApp_Click();
    /// Shows the page of the selected tab.
    void tbsOptions_Click();

    /// The dialog's working copy of the definition table.
    const ReportDefinitionTable& workTable() const { return m_work; }

    QTabBar* tbsOptions;
    QWidget* picOptions[3];
    QLineEdit* txtReport;
    QLineEdit* txtPath;
    QPushButton* cmdFile;
    QPushButton* cmdApp;
    QTreeWidget* lvwReports;
    QToolButton* cmdCreate;
    QToolButton* cmdEdit;
    QToolButton* cmdDelete;
    QCheckBox* chkFast;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdApply;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showEditor();
    // The report settings as the controls set them over those the dialog opened on.
    core::UserOptions chosenOptions() const;
    // Saves them (Settings); false where the user said No to the box.
    bool keepOptions(const core::UserOptions& chosen);
    void sortBy(int column);

    ReportDefinitionTable& m_table;
    ReportDefinitionTable m_work;
    core::UserOptions& m_options;
    SetupServices m_services;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::unique_ptr<platform::ui::UserSetValues> m_saved;
    // Which of them the user edited.
    mainwindow::ui::EditedSettings m_edited;
};

/// Shows the dialog modally over `parent`.
void ShowReportSetup(ReportDefinitionTable& table, core::UserOptions& options, SetupServices services,
                     QWidget* parent);

}  // namespace analysis::reports::ui
