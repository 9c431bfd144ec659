#pragma once
// The radio server's only window: the about box, hidden until the tray asks for it.
// OK, Escape and the close box hide it again; it is never destroyed while the program runs.

#include <QDialog>

class QLabel;
class QPushButton;

namespace beamhub::ui {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    /// Writes the product name, "Version: " and the version, and the legal notice.
    void FillAboutText();
    /// Fills the texts and shows the window normally.
    void showAbout();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_product;
    QLabel* m_version;
    QLabel* m_legal;
    QPushButton* m_ok;
};

}  // namespace beamhub::ui
