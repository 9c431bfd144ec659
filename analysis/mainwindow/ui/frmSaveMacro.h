#pragma once
// The Save Macro dialog: which of the 20 macros to save into (listed "0" to "19", entry k
// standing for macro k + 1) and its name, shown filled with the name stored there. OK hands the
// macro number back through PopupChoice and the name through macroText(); Cancel, Escape and
// the close box hand back 65535 (cancelled). A name the user has not typed over follows another
// program's save of it while the dialog stands.

#include <map>
#include <string>

#include <QDialog>

#include "analysis/core/analysis_session.h"
#include "platform/core/settings_store.h"
#include "shared/ui/followed_controls.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace shared::ui {
class FileFollow;
}

namespace analysis::mainwindow::ui {

class frmSaveMacro : public QDialog {
    Q_OBJECT
public:
    frmSaveMacro(const platform::SettingsStore& store, core::AnalysisSession& session,
                 QWidget* parent = nullptr);

    /// The name typed at OK.
    const std::string& macroText() const { return m_text; }
    void reject() override;
    /// Shows each name the user has not typed as the settings hold it at each tick of `follow`.
    void followWith(shared::ui::FileFollow* follow);

private:
    void Form_Load();
    void cboMacro_Click();
    void cmdOK_Click();
    /// The name of the macro picked: the one the user typed for it, else the one stored.
    void showName();

    const platform::SettingsStore& m_store;
    core::AnalysisSession& m_session;
    std::string m_text;
    shared::ui::FollowedControls m_names;  // each macro's name, under its number
    std::map<int, QString> m_typed;        // the names the user typed, by macro number
    QComboBox* cboMacro;
    QLineEdit* txtMacro;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace analysis::mainwindow::ui
