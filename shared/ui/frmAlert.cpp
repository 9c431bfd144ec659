/*
 * Shows one modal warning whose texts and answer travel through shared variables rather than
 * arguments. The caption and text must be stored before the dialog is constructed, because the
 * constructor reads them into its widgets; the OK handler stores the answer, which is read back
 * once exec returns.
 */
#include "shared/ui/frmAlert.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "shared/dialog_values.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

frmAlert::frmAlert(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAlert");
    setWindowTitle(qs(AlertCaption));
    setFixedSize(px(6000), px(2100));

    auto* image = new QLabel(this);
    image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(px(480), px(480)));
    place(image, 240, 240, 480, 480);

    lblAlert = new QLabel(qs(AlertText), this);
    lblAlert->setObjectName("lblAlert");
    lblAlert->setWordWrap(true);
    place(lblAlert, 960, 240, 4800, 900);

    chkDont = new QCheckBox("Don't warn me about this again.", this);
    chkDont->setObjectName("chkDont");
    place(chkDont, 960, 1260, 3300, 300);

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 4560, 1560, 1215, 360);

    // Escape closes the dialog without running cmdOK_Click, so the answer starts as a refusal; a
    // tick made before Escape is then not reported.
    AlertDontWarn = kFalse;
    AlertAccepted = kFalse;
    connect(cmdOK, &QPushButton::clicked, this, &frmAlert::cmdOK_Click);
}

AlertOutcome frmAlert::ask(QWidget* parent, const std::string& caption, const std::string& text) {
    AlertCaption = caption;
    AlertText = text;
    frmAlert alert(parent);
    alert.exec();
    return {AlertAccepted == kTrue, AlertDontWarn == kTrue};
}

void frmAlert::cmdOK_Click() {
    AlertAccepted = kTrue;
    AlertDontWarn = chkDont->isChecked() ? kTrue : kFalse;
    accept();
}

}  // namespace shared::ui

#include "moc_frmAlert.cpp"
