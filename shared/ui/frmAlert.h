#pragma once
// A warning the user may silence. The caller sets AlertCaption and AlertText, shows the form
// modally and reads AlertDontWarn (and AlertAccepted) afterwards.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace shared::ui {

class frmAlert : public QDialog {
    Q_OBJECT
public:
    explicit frmAlert(QWidget* parent = nullptr);

private:
    void cmdOK_Click();

    QLabel* lblAlert;
    QCheckBox* chkDont;
    QPushButton* cmdOK;
};

}  // namespace shared::ui
