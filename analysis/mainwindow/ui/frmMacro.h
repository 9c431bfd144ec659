#pragma once
// The macro toolbar: a small tool window over the main window with one button per macro
// (1 to 20); button n brings macro n back into the current folder. Its placement is the
// "Macros" window layout, which stays active when the window closes with the main window, so
// the next start shows it again.

#include <QWidget>

class QToolBar;

namespace analysis::mainwindow::ui {

class frmMDIForm;

class frmMacro : public QWidget {
    Q_OBJECT
public:
    explicit frmMacro(frmMDIForm& main);

    /// Restores macro `number` into the current folder (its message when it was never saved).
    void RestoreState(int number);
    /// The tip of button n: the macro's name.
    void setButtonTip(int number, const QString& tip);
    /// Button n clicked: the restore, then the folder's reports rerun at its next redraw.
    void Toolbar1_ButtonClick(int number);
    QToolBar* toolbar() const { return Toolbar1; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    /// Takes the placement into the "Macros" layout and writes it; active only when the main
    /// window is closing.
    void Form_QueryUnload(bool mainClosing);

    frmMDIForm& m_main;
    QToolBar* Toolbar1;
    bool m_unloaded = false;
};

}  // namespace analysis::mainwindow::ui
