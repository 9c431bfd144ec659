#pragma once
// The about box the programs share: "About " + the program title, the title and its version.

#include <QDialog>
#include <string_view>

namespace shared::ui {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(std::string_view programTitle, std::string_view version, QWidget* parent = nullptr);
};

}  // namespace shared::ui
