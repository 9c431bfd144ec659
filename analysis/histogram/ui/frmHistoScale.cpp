/*
 * Asks for a histogram scale value or for automatic scaling, in a small modal window. The check
 * box governs the value box: while it is on, the number cannot be edited. The caller goes through
 * ask(), which builds the window, lets `opened` attach to it, runs it, and reads both controls
 * only after it was accepted.
 */
#include "analysis/histogram/ui/frmHistoScale.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shared/dialog_values.h"
#include "shared/ui/form_util.h"

namespace analysis::histogram {

using shared::ui::namedControl;
using shared::ui::qs;
using shared::ui::ss;

frmHistoScale::frmHistoScale(float start, std::int16_t autoScale, QWidget* parent) : QDialog(parent) {
    setObjectName("frmHistoScale");
    setWindowTitle("Histogram Scales");
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(shared::ui::px(3600), shared::ui::px(1500));
    auto* lblDataIn = namedControl<QLabel>(this, "lblDataIn", 120, 120, 2000, 255);
    lblDataIn->setText("Enter &Value :");
    txtDataIn = namedControl<QLineEdit>(this, "txtDataIn", 120, 420, 2000, 315);
    lblDataIn->setBuddy(txtDataIn);
    chkAuto = namedControl<QCheckBox>(this, "chkAuto", 120, 900, 2000, 315);
    chkAuto->setText("AutoScale");
    auto* cmdOK = namedControl<QPushButton>(this, "cmdOK", 2340, 120, 1095, 375);
    cmdOK->setText("OK");
    cmdOK->setAutoDefault(false);
    auto* cmdCancel = namedControl<QPushButton>(this, "cmdCancel", 2340, 600, 1095, 375);
    cmdCancel->setText("Cancel");
    cmdCancel->setAutoDefault(false);
    setTabOrder(txtDataIn, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, chkAuto);

    connect(chkAuto, &QCheckBox::toggled, this, [this](bool on) { txtDataIn->setEnabled(!on); });
    chkAuto->setChecked(autoScale != 0);
    // The toggled signal comes only when the state changes, so clearing a box that is already
    // clear sends none. Setting the state here covers both cases.
    txtDataIn->setEnabled(autoScale == 0);
    txtDataIn->setText(qs(shared::dataInText(start)));
    shared::ui::selectWhole(txtDataIn);
    txtDataIn->setFocus();
    // Enter in the value box closes with OK through this signal, since keyPressEvent() drops the
    // key for the dialog itself.
    connect(txtDataIn, &QLineEdit::returnPressed, this, &QDialog::accept);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmHistoScale::keyPressEvent(QKeyEvent* event) {
    // Enter confirms only from the value box (handled there); elsewhere it presses nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

float frmHistoScale::typedValue() const { return shared::dataInValueOf(ss(txtDataIn->text())); }

bool frmHistoScale::autoChecked() const { return chkAuto->isChecked(); }

std::optional<float> frmHistoScale::ask(QWidget* parent, float start, std::int16_t& autoScale,
                                        const std::function<void(frmHistoScale& dialog)>& opened) {
    frmHistoScale dialog(start, autoScale, parent);
    if (opened) opened(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Written only after OK, so any other close leaves the caller's flag untouched.
    autoScale = dialog.autoChecked() ? shared::kTrue : shared::kFalse;
    // The number is returned even with automatic scaling on; the disabled box still holds its
    // text.
    return dialog.typedValue();
}

}  // namespace analysis::histogram

#include "moc_frmHistoScale.cpp"
