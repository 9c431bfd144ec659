#pragma once
// "About Configuration": the program title and its version.

#include <QDialog>

namespace config {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
};

}  // namespace config
