#pragma once
// "Change Password": changes the password stored in every car file, after checking the old
// one for the chosen user.

#include <array>
#include <string>

#include <QDialog>

#include "shared/login.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace shared::ui {

class CarTreeHost;

class frmSetPassword : public QDialog {
    Q_OBJECT
public:
    frmSetPassword(CarTreeHost& host, LoginPasswords passwords, std::string scrambleKey,
                   QWidget* parent = nullptr);

    void InvalidOldPassword();
    void VerifyFailed();

private:
    void cmdOK_Click();

    CarTreeHost& m_host;
    LoginPasswords m_passwords;
    std::string m_key;
    QComboBox* cboName;
    QLineEdit* txtOldPassword;
    std::array<QLineEdit*, 2> txtPassword{};
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace shared::ui
