#pragma once
// A warning the user may silence. `ask` shows it modally and returns the outcome; it hands
// over through AlertCaption, AlertText, AlertDontWarn and AlertAccepted as the design names.

#include <string>

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace shared::ui {

/// How the user left the warning.
struct AlertOutcome {
    bool accepted = false;  // OK, not Escape
    bool dontWarn = false;  // OK with "Don't warn me about this again." ticked
};

class frmAlert : public QDialog {
    Q_OBJECT
public:
    explicit frmAlert(QWidget* parent = nullptr);

    /// Shows the warning with its caption and text modally.
    static AlertOutcome ask(QWidget* parent, const std::string& caption, const std::string& text);

private:
    void cmdOK_Click();

    QLabel* lblAlert;
    QCheckBox* chkDont;
    QPushButton* cmdOK;
};

}  // namespace shared::ui
