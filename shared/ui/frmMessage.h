#pragma once
// A progress window without caption, shown modeless while a long operation runs. The caller
// sets MessageText, shows the window, drives prgMonitor and closes it when done. Work that can
// stop part way offers a "Cancel" button; the window then keeps the program's other windows
// from input while it is shown.

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace shared::ui {

class frmMessage : public QWidget {
    Q_OBJECT
public:
    explicit frmMessage(QWidget* parent = nullptr);

    /// Shows "Cancel" under the bar; a click on it is kept for the caller to ask.
    void allowCancel();
    bool cancelled() const { return m_cancelled; }

    QLabel* lblMsg;
    QProgressBar* prgMonitor;
    QPushButton* cmdCancel = nullptr;

private:
    void placeOnScreen();

    bool m_cancelled = false;
};

}  // namespace shared::ui
