#pragma once
// The window the program starts with: its title and version, for about a second.

#include <QWidget>

namespace config {

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
};

}  // namespace config
