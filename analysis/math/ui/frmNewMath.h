#pragma once
// "New Math Channel": names a new math channel or renames one. The editor passes the
// definition's position and its working definitions; after the dialog closed, Accepted()
// tells whether OK took a name and ResultText() holds it.

#include <QDialog>
#include <QString>
#include <vector>

#include "analysis/math/math_definitions.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace analysis::math::ui {

class frmNewMath : public QDialog {
    Q_OBJECT
public:
    frmNewMath(int dialogNumber, const std::vector<MathDefinition>& working, QWidget* parent = nullptr);

    bool Accepted() const { return m_accepted; }
    const std::string& ResultText() const { return m_result; }

    void reject() override;  // Cancel and Escape

private:
    void cmdOK_Click();
    void txtDataIn_Change();

    const std::vector<MathDefinition>& m_working;
    bool m_accepted = false;
    std::string m_result;
    QLineEdit* txtDataIn;
    QLineEdit* txtID;
    QLabel* lblID;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
};

}  // namespace analysis::math::ui
