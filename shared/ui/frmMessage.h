#pragma once
// A progress window without caption, shown modeless while a long operation runs. The caller
// sets MessageText, shows the window, drives prgMonitor and closes it when done.

#include <QWidget>

class QLabel;
class QProgressBar;

namespace shared::ui {

class frmMessage : public QWidget {
    Q_OBJECT
public:
    explicit frmMessage(QWidget* parent = nullptr);

    QLabel* lblMsg;
    QProgressBar* prgMonitor;
};

}  // namespace shared::ui
