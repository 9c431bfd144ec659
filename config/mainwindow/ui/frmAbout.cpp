/*
 * Builds a small fixed-size dialog whose labels and button sit at set coordinates, with the title
 * and version text taken from the shared configuration values.
 */
#include "config/mainwindow/ui/frmAbout.h"

#include <QLabel>
#include <QPushButton>

#include "config/mainwindow/config_values.h"
#include "shared/ui/form_util.h"

namespace config {

using shared::ui::place;
using shared::ui::px;
using shared::ui::qs;

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAbout");
    setWindowTitle("About " + qs(kProgramTitle));
    setFixedSize(px(5400), px(2400));
    auto* title = new QLabel(qs(kProgramTitle), this);
    title->setObjectName("lblTitle");
    place(title, 240, 240, 4800, 360);
    auto* version = new QLabel("Version " + qs(versionText()), this);
    version->setObjectName("lblVersion");
    place(version, 240, 720, 4800, 300);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    // Enter presses OK; Escape closes the dialog through QDialog's own handling.
    ok->setDefault(true);
    place(ok, 3960, 1800, 1215, 360);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace config
