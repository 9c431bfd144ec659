#pragma once
// "New Math Channel": names a new on-board math channel. It shows the channel id the channel
// will take; OK hands back the typed name as the editor stores it ("Oil Temp" becomes
// "Oil_Temp") once the editor's checks pass, and a refusal keeps the dialog open.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include <QDialog>

#include "config/obmath/onboard_math_editor.h"

class QLabel;
class QLineEdit;

namespace config {

class frmNewOBMath : public QDialog {
    Q_OBJECT
public:
    /// The name a typed text gives, or why it is refused.
    using NameCheck = std::function<std::variant<std::string, EditorMessage>(std::string_view typed)>;

    frmNewOBMath(std::size_t proposedId, NameCheck check, QWidget* parent = nullptr);

    bool confirmed() const { return m_confirmed; }
    const std::string& name() const { return m_name; }

    void reject() override;  // Cancel, Escape and the close box

private:
    void cmdOK_Click();

    NameCheck m_check;
    bool m_confirmed = false;
    std::string m_name;
    QLineEdit* txtDataIn;
    QLineEdit* txtID;
    QLabel* lblID;
};

}  // namespace config
