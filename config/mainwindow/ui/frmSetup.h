#pragma once
// "Setup Sheet (n)": the descriptive data of the current car (outing, weather, time slip and
// tyres) in the shared setup sheet window; OK checks every value, stores the values the user set
// into the loaded car configuration record and saves the car file. While it stands, the rows the
// user has not set follow another program's save of the car file.

#include <string>

#include "config/mainwindow/setup_sheet.h"
#include "shared/ui/followed_controls.h"
#include "shared/ui/setup_sheet_window.h"

namespace config {

class frmMDIForm;

class frmSetup : public shared::ui::SetupSheetWindow {
    Q_OBJECT
public:
    explicit frmSetup(frmMDIForm& main, QWidget* parent = nullptr);

    void cmdOK_Click() override;

private:
    // The grid from the program's copy of the record, the rows the user set keeping the user's.
    void UpdateProperties2();
    static std::string keyOf(int row);

    frmMDIForm& m_main;
    shared::ui::FollowedControls m_followed;
    bool m_filling = false;
};

}  // namespace config
