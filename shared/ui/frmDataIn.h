#pragma once
// Asks for one number. `ask` shows it modally and returns the number, or nothing when
// cancelled; it hands over through DataInCaption, DataInValue and DialogAccepted as the
// design names.

#include <optional>
#include <string>

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace shared::ui {

class frmDataIn : public QDialog {
    Q_OBJECT
public:
    explicit frmDataIn(QWidget* parent = nullptr);

    /// Shows the caption and the start value modally; the number typed at OK.
    static std::optional<float> ask(QWidget* parent, const std::string& caption, float start);

    void reject() override;  // Cancel and Escape

private:
    void cmdOK_Click();

    float m_shown = 0.0f;  // the value the box opened on
    QLineEdit* txtDataIn;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace shared::ui
