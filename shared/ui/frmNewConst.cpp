/*
 * Builds the dialog that edits one constant's name and value, and hands the typed texts back only
 * through OK. The constructor lays out both boxes from the given texts; followWith, called before
 * the dialog is shown over a stored constant, ties the value box to changes in the file. OK checks
 * the name, then the file, and only then copies the boxes into m_name and m_value.
 */
#include "shared/ui/frmNewConst.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/ui/message_box.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/form_util.h"
#include "shared/ui/name_check.h"

namespace shared::ui {

frmNewConst::frmNewConst(const std::string& name, const std::string& value, QWidget* parent)
    : QDialog(parent), m_name(name), m_value(value) {
    setObjectName("frmNewConst");
    setWindowTitle("New Constant");
    setFixedSize(px(4380), px(1890));
    auto* nameLabel = new QLabel("Constant Name :", this);
    place(nameLabel, 120, 160, 2775, 255);
    txtName = new QLineEdit(qs(name), this);
    txtName->setObjectName("txtName");
    place(txtName, 120, 400, 2775, 285);
    auto* valueLabel = new QLabel("Value/Link :", this);
    place(valueLabel, 120, 840, 2775, 255);
    txtLink = new QLineEdit(qs(value), this);
    txtLink->setObjectName("txtLink");
    place(txtLink, 120, 1080, 2775, 285);
    auto* cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 3120, 240, 1095, 375);
    auto* cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 3120, 720, 1095, 375);
    connect(cmdOK, &QPushButton::clicked, this, &frmNewConst::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmNewConst::reject);
    selectWhole(txtLink);
    selectWhole(txtName);
    txtName->setFocus();
}

void frmNewConst::followWith(FileFollow* follow, std::string path, std::function<std::string()> current) {
    m_follow = follow;
    m_path = std::move(path);
    m_followed.watch(txtLink, "value");
    // The callback is moved into the lambda and runs later, so whatever it refers to must outlive
    // the dialog.
    m_followed.followWith(follow, this,
                          [this, current = std::move(current)] { txtLink->setText(qs(current())); });
}

void frmNewConst::cmdOK_Click() {
    if (HasIllegalCharacters(txtName->text())) return;
    QString trimmed = txtName->text();
    while (trimmed.endsWith(' ')) trimmed.chop(1);
    // Trailing spaces don't count towards the minimum: "A " is refused as one character. The
    // trimmed copy serves this test alone; the name is kept as typed.
    if (trimmed.size() < 2) {
        platform::ui::msgBox("Constant names must be at least 2 characters", platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Constants");
        return;
    }
    // Checked against the file as it stands: a value the user typed that it changed since is asked
    // about; No leaves the dialog open as edited.
    if (m_follow && !m_followed.askAtOk(m_follow, m_path, m_name, "New Constant")) return;
    // Set only after askAtOk, which needs the name the constant was opened under.
    m_name = ss(txtName->text());
    m_value = ss(txtLink->text());
    m_accepted = true;
    accept();
}

void frmNewConst::reject() {
    m_accepted = false;
    QDialog::reject();
}

}  // namespace shared::ui

#include "moc_frmNewConst.cpp"
