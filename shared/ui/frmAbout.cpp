/*
 * Builds a fixed-size box from the two strings given, laid out once in the constructor; nothing in
 * it changes while it stands, and the caller has no answer to read but the dialog's result.
 */
#include "shared/ui/frmAbout.h"

#include <QLabel>
#include <QPushButton>

#include "shared/ui/form_util.h"

namespace shared::ui {

frmAbout::frmAbout(std::string_view programTitle, std::string_view version, QWidget* parent)
    : QDialog(parent) {
    setObjectName("frmAbout");
    setWindowTitle("About " + qs(programTitle));
    setFixedSize(px(5400), px(2400));
    auto* title = new QLabel(qs(programTitle), this);
    title->setObjectName("lblTitle");
    place(title, 240, 240, 4800, 360);
    auto* versionLabel = new QLabel("Version " + qs(version), this);
    versionLabel->setObjectName("lblVersion");
    place(versionLabel, 240, 720, 4800, 300);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    // Return presses the default button, so the keyboard closes the box wherever the focus is.
    ok->setDefault(true);
    place(ok, 3960, 1800, 1215, 360);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace shared::ui

#include "moc_frmAbout.cpp"
