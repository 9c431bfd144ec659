/*
 * Builds and runs a modal dialog for the two ends of a value range and the two grid switches.
 * edit() is the way through it: it constructs the dialog, which fills its controls from the
 * caller's range and options, lets an optional callback reach it, and runs it. The controls hold
 * the user's changes until OK; only then are they read and copied back. Typed numbers are
 * converted but not checked against each other, so the caller has to judge the range.
 */
#include "analysis/histogram/ui/frmChlParameters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "shared/dialog_values.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace analysis::histogram {

using shared::ui::captionFor;
using shared::ui::namedControl;
using shared::ui::qs;
using shared::ui::ss;

frmChlParameters::frmChlParameters(const plot::ParameterRange& range, const core::UserOptions& options,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmChlParameters");
    setWindowTitle("Local Parameters");
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(shared::ui::px(5400), shared::ui::px(3000));
    auto* fraScale = namedControl<QGroupBox>(this, "fraScale", 120, 60, 2900, 1260);
    fraScale->setTitle("X Axis");
    txtMin = namedControl<QLineEdit>(fraScale, "txtMin", 1320, 300, 1400, 315);
    captionFor(txtMin, "M&inimum :", 120, 330, 1150, 255);
    txtMax = namedControl<QLineEdit>(fraScale, "txtMax", 1320, 780, 1400, 315);
    captionFor(txtMax, "&Maximum :", 120, 810, 1150, 255);
    auto* fraGrid = namedControl<QGroupBox>(this, "fraGrid", 120, 1380, 2900, 1020);
    fraGrid->setTitle("Grids");
    chkHoriz = namedControl<QCheckBox>(fraGrid, "chkHoriz", 240, 300, 2400, 315);
    chkHoriz->setText("&Horizontal");
    chkVert = namedControl<QCheckBox>(fraGrid, "chkVert", 240, 630, 2400, 315);
    chkVert->setText("&Vertical");
    auto* fraPlot = namedControl<QGroupBox>(this, "fraPlot", 3150, 60, 2100, 1800);
    fraPlot->setTitle("Plot Type");
    // Both buttons share the group box as parent, which makes Qt treat them as exclusive.
    optLines = namedControl<QRadioButton>(fraPlot, "optType(0)", 240, 300, 1700, 315);
    optLines->setText("&Lines");
    optDots = namedControl<QRadioButton>(fraPlot, "optType(1)", 240, 660, 1700, 315);
    optDots->setText("&Dots");
    cboSize = namedControl<QComboBox>(fraPlot, "cboSize", 1000, 1140, 900, 315);
    auto* lblSize = captionFor(cboSize, "&Size :", 240, 1170, 700, 255);
    lblSize->setObjectName("lblSize");
    cboSize->setEditable(true);
    auto* cmdOK = namedControl<QPushButton>(this, "cmdOK", 3150, 2040, 1000, 375);
    cmdOK->setText("OK");
    auto* cmdCancel = namedControl<QPushButton>(this, "cmdCancel", 4250, 2040, 1000, 375);
    cmdCancel->setText("Cancel");
    for (QPushButton* b : {cmdOK, cmdCancel}) {
        // Buttons in a QDialog are auto-default unless told otherwise, and Enter would press one
        // of them. This goes with keyPressEvent, which drops the key.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Each call places the second control right after the first, so the calls form a chain and
    // have to stay in this order.
    setTabOrder(txtMin, txtMax);
    setTabOrder(txtMax, optLines);
    setTabOrder(optLines, optDots);
    setTabOrder(optDots, chkHoriz);
    setTabOrder(chkHoriz, chkVert);
    setTabOrder(chkVert, cboSize);
    setTabOrder(cboSize, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    // The boxes keep the leading blank of a value that is not negative.
    txtMin->setText(qs(shared::FormatValue(range.ParameterMin)));
    txtMin->selectAll();
    txtMax->setText(qs(shared::FormatValue(range.ParameterMax)));
    txtMax->selectAll();
    optLines->setChecked(true);
    // Lines is checked, while dots and the size list are disabled, so this group offers no choice
    // and edit() reads nothing from it.
    optDots->setEnabled(false);
    for (const char* size : {"1", "2", "3", "4", "5"}) cboSize->addItem(size);
    cboSize->setCurrentIndex(0);
    cboSize->setEnabled(false);
    lblSize->setEnabled(false);
    // Any non-zero flag counts as set.
    chkHoriz->setChecked(options.HorizontalGrid != 0);
    chkVert->setChecked(options.VerticalGrid != 0);
    txtMin->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmChlParameters::keyPressEvent(QKeyEvent* event) {
    // Only Escape acts here; Enter presses nothing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

// Returns the limits as typed, minimum first, even when they are reversed: 50 and 20 come back as
// 50 and 20.
plot::ParameterRange frmChlParameters::typedRange() const {
    return {shared::dataInValueOf(ss(txtMin->text())), shared::dataInValueOf(ss(txtMax->text()))};
}

bool frmChlParameters::horizontalGrid() const { return chkHoriz->isChecked(); }

bool frmChlParameters::verticalGrid() const { return chkVert->isChecked(); }

// Returns true after OK. On Cancel, Escape or the close box it returns false, with range and
// options untouched.
bool frmChlParameters::edit(QWidget* parent, plot::ParameterRange& range, core::UserOptions& options,
                            const std::function<void(frmChlParameters& dialog)>& opened) {
    frmChlParameters dialog(range, options, parent);
    // The callback runs before the dialog is shown. The dialog is a local object, so the callback
    // must not keep the reference beyond this call.
    if (opened) opened(dialog);
    if (dialog.exec() != QDialog::Accepted) return false;
    range = dialog.typedRange();
    options.HorizontalGrid = dialog.horizontalGrid() ? shared::kTrue : shared::kFalse;
    options.VerticalGrid = dialog.verticalGrid() ? shared::kTrue : shared::kFalse;
    return true;
}

}  // namespace analysis::histogram

#include "moc_frmChlParameters.cpp"
