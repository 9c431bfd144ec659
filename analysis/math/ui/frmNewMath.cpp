/*
 * Builds a small fixed-size dialog that takes a math channel name and hands it back once it has
 * passed two checks. Each edit of the name refreshes a disabled field with its first 16
 * characters. OK tests for illegal characters, then checks the name against the working
 * definitions; a failure of either leaves the dialog open, and success stores the name before
 * closing.
 */
#include "analysis/math/ui/frmNewMath.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/math/math_editor.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"
#include "shared/ui/name_check.h"

namespace analysis::math::ui {

using shared::ui::place;
using shared::ui::px;
using shared::ui::qs;
using shared::ui::ss;

// `working` is held by reference, so the caller's list must outlive the dialog.
frmNewMath::frmNewMath(int dialogNumber, const std::vector<MathDefinition>& working, QWidget* parent)
    : QDialog(parent), m_working(working) {
    setObjectName("frmNewMath");
    setWindowTitle("New Math Channel");
    setFixedSize(px(4380), px(1890));

    txtDataIn = new QLineEdit(this);
    txtDataIn->setObjectName("txtDataIn");
    place(txtDataIn, 120, 400, 2775, 285);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 3120, 240, 1095, 375);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 3120, 720, 1095, 375);
    auto* nameLabel = new QLabel("&Channel Name :", this);
    nameLabel->setObjectName("lblChannel0");
    place(nameLabel, 120, 160, 1455, 255);
    nameLabel->setBuddy(txtDataIn);
    lblID = new QLabel(this);
    lblID->setObjectName("lblID");
    place(lblID, 120, 1560, 2415, 255);
    txtID = new QLineEdit(this);
    txtID->setObjectName("txtID");
    txtID->setEnabled(false);
    place(txtID, 120, 1080, 2775, 285);
    auto* idLabel = new QLabel("&ID Name :", this);
    idLabel->setObjectName("lblChannel1");
    place(idLabel, 120, 840, 1455, 255);
    idLabel->setBuddy(txtID);

    // Connected before the first setText below, so that "New Function" reaches the ID field too.
    connect(txtDataIn, &QLineEdit::textChanged, this, &frmNewMath::txtDataIn_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmNewMath::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmNewMath::reject);

    // Position 7 shows as 000-007; a number of four or more digits is not cut.
    lblID->setText("ID : 000-" + QString::number(dialogNumber).rightJustified(3, '0'));
    txtDataIn->setText("New Function");
    shared::ui::selectWhole(txtDataIn);
    txtDataIn->setFocus();
}

void frmNewMath::txtDataIn_Change() { txtID->setText(txtDataIn->text().left(16)); }

void frmNewMath::cmdOK_Click() {
    if (shared::ui::HasIllegalCharacters(txtDataIn->text())) return;
    const NewMathName checked = CheckNewMathName(ss(txtDataIn->text()), m_working);
    if (checked.Refusal) {
        platform::ui::msgBox(qs(checked.Refusal->Text), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(checked.Refusal->Title));
        return;
    }
    // The name the check gives back is stored, not the text as typed.
    m_result = checked.Name;
    m_accepted = true;
    accept();
}

// Clears the flag but leaves m_result alone, so the result counts only while Accepted() is true.
void frmNewMath::reject() {
    m_accepted = false;
    QDialog::reject();
}

}  // namespace analysis::math::ui

#include "moc_frmNewMath.cpp"
