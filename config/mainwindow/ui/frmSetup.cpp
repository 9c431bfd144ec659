#include "config/mainwindow/ui/frmSetup.h"

#include <QTableWidget>

#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace config {

using shared::ui::qs;

frmSetup::frmSetup(frmMDIForm& main, QWidget* parent)
    : SetupSheetWindow(mainwindow::sheetRows(), EditorBlank::Before, parent), m_main(main) {
    setWindowTitle(QStringLiteral("Setup Sheet (%1)").arg(main.currentCar()));
    showFileInfo(m_main.carStore().currentCarFilePath().string(),
                 platform::fetchText(m_main.carStore().record().FileVersion));
    setPrintout(1200, std::to_string(main.currentCar()),
                QStringLiteral("Setup Sheet %1.pdf").arg(main.currentCar()));
    UpdateProperties2();
}

void frmSetup::UpdateProperties2() { fillGrid(mainwindow::UpdateProperties2(m_main.carStore().record())); }

void frmSetup::cmdOK_Click() {
    commitEdit();
    const std::vector<std::string> values = columnValues();
    if (auto problem = mainwindow::checkSheetValues(values)) {
        platform::ui::msgBox(qs(problem->message), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(mainwindow::kSetupSheetTitle));
        grdProperties->setCurrentCell(problem->row, 1);
        return;
    }
    auto stored = mainwindow::SaveProperties2(values, m_main.carStore().record());
    if (!stored) {
        platform::ui::msgBox(qs(stored.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, qs(mainwindow::kSetupSheetTitle));
        return;
    }
    if (!m_main.SaveCarFile()) return;  // not saved: the sheet stays open as edited
    accept();
}

}  // namespace config

#include "moc_frmSetup.cpp"
