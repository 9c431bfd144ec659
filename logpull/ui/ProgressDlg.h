#pragma once
// The download's progress window: a caption-less pop-up with "Downloading Logger" and a
// progress bar; Ctrl+S in it sets the stop flag.

#include <QDialog>

#include <functional>

class QProgressBar;

namespace logpull::ui {

class ProgressDlg : public QDialog {
    Q_OBJECT
public:
    explicit ProgressDlg(std::function<void()> onStop, QWidget* parent = nullptr);
    void setRange(int count);
    void stepIt();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void()> m_onStop;
    QProgressBar* m_bar;
};

}  // namespace logpull::ui
