#pragma once
// The Save Macro dialog: which of the 20 macros to save into (listed "0" to "19", entry k
// standing for macro k + 1) and its name, shown filled with the name stored there. OK hands the
// macro number back through PopupChoice and the name through macroText(); Cancel, Escape and
// the close box hand back 65535 (cancelled).

#include <string>

#include <QDialog>

#include "analysis/core/analysis_session.h"
#include "platform/core/settings_store.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace analysis::mainwindow::ui {

class frmSaveMacro : public QDialog {
    Q_OBJECT
public:
    frmSaveMacro(const platform::SettingsStore& store, core::AnalysisSession& session,
                 QWidget* parent = nullptr);

    /// The name typed at OK.
    const std::string& macroText() const { return m_text; }
    void reject() override;

private:
    void Form_Load();
    void cboMacro_Click();
    void cmdOK_Click();

    const platform::SettingsStore& m_store;
    core::AnalysisSession& m_session;
    std::string m_text;
    QComboBox* cboMacro;
    QLineEdit* txtMacro;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace analysis::mainwindow::ui
