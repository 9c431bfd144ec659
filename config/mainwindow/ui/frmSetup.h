#pragma once
// "Setup Sheet (n)": the descriptive data of the current car (outing, weather, time slip and
// tyres) in the shared setup sheet window; OK checks every value, stores the sheet into the
// loaded car configuration record and saves the car file.

#include "config/mainwindow/setup_sheet.h"
#include "shared/ui/setup_sheet_window.h"

namespace config {

class frmMDIForm;

class frmSetup : public shared::ui::SetupSheetWindow {
    Q_OBJECT
public:
    explicit frmSetup(frmMDIForm& main, QWidget* parent = nullptr);

    void cmdOK_Click() override;

private:
    void UpdateProperties2();

    frmMDIForm& m_main;
};

}  // namespace config
