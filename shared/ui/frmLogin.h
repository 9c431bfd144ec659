#pragma once
// "User Login": chooses the access level. Levels 2 and 3 need their password.

#include <QDialog>

#include "shared/login.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace shared::ui {

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(LoginPasswords passwords, QWidget* parent = nullptr);

    /// "Invalid password, try again !", then the password box with its text selected.
    void InvalidPassword();

private:
    void cmdOK_Click();
    void cmdLogOut_Click();

    LoginPasswords m_passwords;
    QComboBox* cboName;
    QLineEdit* txtPassword;
    QLabel* lblAccess;
    QPushButton* cmdOK;
    QPushButton* cmdLogOut;
    QPushButton* cmdCancel;
};

}  // namespace shared::ui
