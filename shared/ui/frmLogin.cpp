/*
 * Lets the user take an access level by name and password, and keeps the result in the shared
 * AccessLevel rather than in the dialog. OK and Logout both set that level and close with accept,
 * so the dialog's result alone doesn't tell them apart. Cancel closes with reject and leaves the
 * level as it was. A refused password changes nothing and keeps the dialog open for another try.
 */
#include "shared/ui/frmLogin.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

frmLogin::frmLogin(LoginPasswords passwords, QWidget* parent)
    : QDialog(parent), m_passwords(std::move(passwords)) {
    setObjectName("frmLogin");
    setWindowTitle("User Login");
    setFixedSize(px(5100), px(2400));

    auto* nameLabel = new QLabel("User &Name :", this);
    place(nameLabel, 240, 240, 1500, 300);
    cboName = new QComboBox(this);
    cboName->setObjectName("cboName");
    for (const auto& name : AccessNames) cboName->addItem(qs(name));
    cboName->setCurrentIndex(0);
    place(cboName, 1800, 180, 1800, 330);
    nameLabel->setBuddy(cboName);

    auto* passwordLabel = new QLabel("&Password :", this);
    place(passwordLabel, 240, 780, 1500, 300);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName("txtPassword");
    txtPassword->setEchoMode(QLineEdit::Password);
    place(txtPassword, 1800, 720, 1800, 330);
    passwordLabel->setBuddy(txtPassword);

    // AccessLevel indexes AccessNames below, so a value out of range, such as -1, shows the name
    // of level 0 instead of reading outside the names.
    const bool known = AccessLevel >= 0 && AccessLevel < kAccessLevelCount;
    const auto level = static_cast<std::size_t>(known ? AccessLevel : 0);
    lblAccess = new QLabel("Current Access :  " + qs(AccessNames[level]), this);
    lblAccess->setObjectName("lblAccess");
    place(lblAccess, 240, 1560, 3400, 300);

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 3780, 180, 1095, 360);
    cmdLogOut = new QPushButton("Log&out", this);
    cmdLogOut->setObjectName("cmdLogOut");
    // Off here and on Cancel, so that neither takes over from OK as the button Enter presses.
    cmdLogOut->setAutoDefault(false);
    place(cmdLogOut, 3780, 660, 1095, 360);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 3780, 1140, 1095, 360);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdLogOut, &QPushButton::clicked, this, &frmLogin::cmdLogOut_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::reject);
}

void frmLogin::cmdOK_Click() {
    // The list was filled in the order of AccessNames, so the row chosen is the index of the name.
    auto level = checkLogin(cboName->currentIndex(), ss(txtPassword->text()), m_passwords);
    if (!level) {
        InvalidPassword();
        return;
    }
    AccessLevel = *level;
    accept();
}

void frmLogin::cmdLogOut_Click() {
    AccessLevel = 0;
    accept();
}

void frmLogin::InvalidPassword() {
    platform::ui::msgBox("Invalid password, try again !", platform::ui::Buttons::OkOnly,
                         platform::ui::Icon::Exclamation, "Login");
    // Runs once the message is closed; with the old text selected, the next typing replaces it.
    txtPassword->setFocus();
    selectWhole(txtPassword);
}

}  // namespace shared::ui

#include "moc_frmLogin.cpp"
