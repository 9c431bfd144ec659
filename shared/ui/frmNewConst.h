#pragma once
// "New Constant": the name and value of one constant, for Create and Edit in both programs'
// constants editors. The caller passes the texts to show; after the dialog closed, Accepted()
// tells whether OK took them and Name() and Value() hold them as typed.

#include <QDialog>
#include <string>

class QLineEdit;

namespace shared::ui {

class frmNewConst : public QDialog {
    Q_OBJECT
public:
    frmNewConst(const std::string& name, const std::string& value, QWidget* parent = nullptr);

    bool Accepted() const { return m_accepted; }
    const std::string& Name() const { return m_name; }
    const std::string& Value() const { return m_value; }

    void reject() override;  // Cancel, Escape and the close box

private:
    void cmdOK_Click();

    bool m_accepted = false;
    std::string m_name;
    std::string m_value;
    QLineEdit* txtName;
    QLineEdit* txtLink;
};

}  // namespace shared::ui
