/*
 * Shows a small modal box for one number and passes it through shared values. ask fills
 * DataInCaption and DataInValue, the constructor reads both, and OK or reject leaves the outcome
 * in DialogAccepted for ask to test.
 */
#include "shared/ui/frmDataIn.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shared/dialog_values.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

frmDataIn::frmDataIn(QWidget* parent) : QDialog(parent) {
    setObjectName("frmDataIn");
    setWindowTitle(qs(DataInCaption));
    setFixedSize(px(3900), px(1200));

    auto* label = new QLabel("Enter &Value :", this);
    place(label, 120, 120, 1500, 300);
    txtDataIn = new QLineEdit(this);
    txtDataIn->setObjectName("txtDataIn");
    place(txtDataIn, 120, 420, 2100, 330);
    label->setBuddy(txtDataIn);

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 2520, 120, 1215, 360);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 2520, 600, 1215, 360);

    m_shown = DataInValue;
    txtDataIn->setText(qs(dataInText(m_shown)));
    selectWhole(txtDataIn);
    txtDataIn->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, &frmDataIn::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDataIn::reject);
}

std::optional<float> frmDataIn::ask(QWidget* parent, const std::string& caption, float start) {
    DataInCaption = caption;
    DataInValue = start;
    // The caption and start value must be set before this line, because the constructor copies
    // them into the window.
    frmDataIn box(parent);
    box.exec();
    // Both ways of closing set DialogAccepted, so a result left by an earlier dialog is not
    // mistaken for this one's.
    if (DialogAccepted != kTrue) return std::nullopt;
    return DataInValue;
}

void frmDataIn::cmdOK_Click() {
    DataInValue = dataInValueOf(ss(txtDataIn->text()), m_shown);
    DialogAccepted = kTrue;
    accept();
}

void frmDataIn::reject() {
    DialogAccepted = kFalse;
    QDialog::reject();
}

}  // namespace shared::ui

#include "moc_frmDataIn.cpp"
