/*
 * Checks the old password for the chosen user, then stores a new one in the car files as one
 * all-or-nothing step. OK runs the checks in order and stops at the first that fails, with the
 * dialog still open. It then puts the new password into the store's record and takes the scrambled
 * bytes from there for the other files. A PairedFile carries the writing and the undoing of those
 * files, so that they can be saved together with the current car's own file.
 */
#include "shared/ui/frmSetPassword.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "shared/stored_password.h"
#include "shared/ui/car_tree_host.h"
#include "shared/ui/form_util.h"
#include "shared/ui/save_with_car_file.h"

namespace shared::ui {

namespace {

// Typed characters are masked and an entry ends at eight characters. The caller gives just the top
// position, so the three boxes line up in one column.
QLineEdit* passwordBox(QWidget* parent, const char* name, int top) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setMaxLength(8);
    place(box, 2040, top, 1800, 330);
    return box;
}

}  // namespace

frmSetPassword::frmSetPassword(CarTreeHost& host, LoginPasswords passwords, std::string scrambleKey,
                               QWidget* parent)
    : QDialog(parent), m_host(host), m_passwords(std::move(passwords)), m_key(std::move(scrambleKey)) {
    setObjectName("frmSetPassword");
    setWindowTitle(QStringLiteral("Change Password (%1)").arg(m_host.currentCar()));
    setFixedSize(px(5400), px(2700));

    auto* lblName = new QLabel("User &Name :", this);
    place(lblName, 120, 180, 1800, 255);
    cboName = new QComboBox(this);
    cboName->setObjectName("cboName");
    // The order of AccessNames matters: OK passes the index of the chosen entry, not its text, to
    // checkOldPassword.
    for (const auto& name : AccessNames) cboName->addItem(qs(name));
    cboName->setCurrentIndex(0);
    place(cboName, 2040, 120, 1800, 330);
    lblName->setBuddy(cboName);

    auto* lblOld = new QLabel("&Old Password :", this);
    place(lblOld, 120, 720, 1800, 255);
    txtOldPassword = passwordBox(this, "txtOldPassword", 660);
    lblOld->setBuddy(txtOldPassword);
    auto* lblNew = new QLabel("&New Password :", this);
    place(lblNew, 120, 1260, 1800, 255);
    txtPassword[0] = passwordBox(this, "txtPassword_0", 1200);
    lblNew->setBuddy(txtPassword[0]);
    auto* lblVerification = new QLabel("&Verification :", this);
    place(lblVerification, 120, 1800, 1800, 255);
    txtPassword[1] = passwordBox(this, "txtPassword_1", 1740);
    lblVerification->setBuddy(txtPassword[1]);

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 4080, 120, 1095, 360);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 4080, 600, 1095, 360);

    connect(cmdOK, &QPushButton::clicked, this, &frmSetPassword::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetPassword::reject);
}

void frmSetPassword::InvalidOldPassword() {
    platform::ui::msgBox("Incorrect old password, try again !", platform::ui::Buttons::OkOnly,
                         platform::ui::Icon::Exclamation, "Password");
    txtOldPassword->setFocus();
    // The whole entry is selected so that typing again replaces it.
    selectWhole(txtOldPassword);
}

void frmSetPassword::VerifyFailed() {
    platform::ui::msgBox("Password verification failed, re-enter !", platform::ui::Buttons::OkOnly,
                         platform::ui::Icon::Exclamation, "Password");
    txtPassword[0]->setFocus();
    selectWhole(txtPassword[0]);
}

void frmSetPassword::cmdOK_Click() {
    auto& record = m_host.carStore().record();
    const std::string stored = GetStoredPassword(record, m_key);
    const std::string oldEntry = ss(txtOldPassword->text());
    // Nothing has been changed up to here, so a wrong old password leaves both the record and the
    // files untouched.
    if (!checkOldPassword(cboName->currentIndex(), oldEntry, stored, m_passwords)) {
        InvalidOldPassword();
        return;
    }
    // The new password is stored in upper case, so "abc1" becomes "ABC1". The verification goes to
    // verifyNewPassword as typed.
    const std::string newPassword = platform::upperCase(ss(txtPassword[0]->text()));
    if (!verifyNewPassword(newPassword, ss(txtPassword[1]->text()))) {
        VerifyFailed();
        return;
    }
    // Must come before the bytes are copied into scrambled below, since the other files receive
    // exactly what this leaves in the record.
    SetStoredPassword(record, newPassword, m_key);
    // The current car's file is written by the save below, over the version it was read as; only
    // a record that is the current car's is saved there. Every car file takes the new password, or
    // none does: a No, or a file that could not be written, leaves every car with its old one.
    auto& store = m_host.carStore();
    // Zero stands for "no file of our own to save". With car 3 loaded and current and the record
    // also car 3's, this gives 3; if the record belongs to another car it gives 0.
    const int ownCar = store.carLoaded() && store.recordCar() == store.currentCar() ? store.currentCar() : 0;
    const std::string folder = m_host.setupDirectory();
    const PasswordBytes scrambled = record.StoredPassword;
    // Shared by both lambdas below: write fills it with the files it changed and putBack restores
    // from it. They capture it by reference, so they may run only while this function does.
    std::vector<PasswordWritten> written;
    PairedFile others;
    others.path = "every other car file in " + folder;
    others.oneFile = false;
    others.holds = "the new password";
    others.write = [&] {
        // An empty list of failures means success. Otherwise the files already changed are put
        // back at once, and the message tells whether that worked or which files could not be
        // restored.
        const auto failed = UpdateAllPasswords(folder, scrambled, ownCar, &written);
        if (failed.empty()) return true;
        const auto notBack = PutPasswordsBack(written);
        std::string text = "Error updating passwords\n\n" + describePasswordFailures(failed);
        text += notBack.empty() ? "\n\nNothing was saved: every car keeps its old password."
                                : "\n\n" + describePasswordsNotPutBack(notBack);
        platform::ui::msgBox(qs(text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                             "Passwords");
        return false;
    };
    // Undoes a write that had succeeded. Files that cannot be restored are named in the returned
    // Io failure.
    others.putBack = [&]() -> platform::Status {
        const auto notBack = PutPasswordsBack(written);
        if (notBack.empty()) return {};
        return platform::Status::fail(platform::ErrorCode::Io, describePasswordsNotPutBack(notBack));
    };
    if (ownCar == 0) {
        // No car file holds this record: only the other files are written.
        if (!others.write()) return;
    } else if (!saveWithCarFile(store, others)) {
        return;  // nothing saved; the dialog stays open as filled
    }
    accept();
}

}  // namespace shared::ui

#include "moc_frmSetPassword.cpp"
