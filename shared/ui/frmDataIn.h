#pragma once
// Asks for one number. The caller sets DataInValue and DataInCaption, shows the form
// modally and reads DialogAccepted and DataInValue afterwards.

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace shared::ui {

class frmDataIn : public QDialog {
    Q_OBJECT
public:
    explicit frmDataIn(QWidget* parent = nullptr);

    void reject() override;  // Cancel and Escape

private:
    void cmdOK_Click();

    QLineEdit* txtDataIn;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace shared::ui
