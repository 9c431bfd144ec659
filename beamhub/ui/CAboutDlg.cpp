/*
 * Builds the about window once at a fixed size and from then on only shows or hides it. The labels
 * start empty; showAbout fills them before the window appears, so the texts are read again at each
 * showing.
 */
#include "beamhub/ui/CAboutDlg.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

#include "beamhub/ui/version_strings.h"

namespace beamhub::ui {
namespace {

// Dialog units of an 8-point "MS Sans Serif" dialog: 4 horizontal units are 6 pixels,
// 8 vertical units 13 pixels.
int duX(int units) { return units * 6 / 4; }
// Multiplying before dividing loses only the final fraction: 135 units give 1755 / 8 = 219 pixels.
int duY(int units) { return units * 13 / 8; }

// The parent owns the label and deletes it; x, y, w and h are dialog units.
QLabel* staticText(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(duX(x), duY(y), duX(w), duY(h));
    return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("CAboutDlg");
    setWindowTitle("About");
    setFixedSize(duX(286), duY(135));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_product = staticText(this, "lblProductName", 22, 14, 190, 10);
    m_version = staticText(this, "lblVersion", 22, 25, 190, 10);
    m_legal = staticText(this, "lblLegalNotice", 22, 36, 246, 10);
    m_ok = new QPushButton("OK", this);
    m_ok->setObjectName("cmdOK");
    m_ok->setGeometry(duX(222), duY(105), duX(50), duY(16));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QWidget::hide);
    // Escape rejects a dialog; here it only hides the window.
    connect(this, &QDialog::rejected, this, &QWidget::hide);
}

void CAboutDlg::FillAboutText() {
    const auto v = ReadVersionStrings();
    m_product->setText(QString::fromStdString(v.ProductName));
    m_version->setText("Version: " + QString::fromStdString(v.Version));
    m_legal->setText(QString::fromStdString(v.LegalNotice));
}

void CAboutDlg::showAbout() {
    FillAboutText();
    // Also restores a minimized window; the two calls after it bring forward one that is already
    // open.
    showNormal();
    raise();
    activateWindow();
}

void CAboutDlg::closeEvent(QCloseEvent* event) {
    // An accepted event would let Qt go on to close the window; ignoring it leaves hide() as the
    // only effect.
    event->ignore();
    hide();
}

}  // namespace beamhub::ui

#include "moc_CAboutDlg.cpp"
