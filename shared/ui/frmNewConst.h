#pragma once
// "New Constant": the name and value of one constant, for Create and Edit in both programs'
// constants editors. The caller passes the texts to show; after the dialog closed, Accepted()
// tells whether OK took them and Name() and Value() hold them as typed.

#include <functional>
#include <string>

#include <QDialog>

#include "shared/ui/followed_controls.h"

class QLineEdit;

namespace shared::ui {

class FileFollow;

class frmNewConst : public QDialog {
    Q_OBJECT
public:
    frmNewConst(const std::string& name, const std::string& value, QWidget* parent = nullptr);

    bool Accepted() const { return m_accepted; }
    const std::string& Name() const { return m_name; }
    const std::string& Value() const { return m_value; }

    void reject() override;  // Cancel, Escape and the close box

    /// Over a stored constant: while the dialog stands its value follows another program's save of
    /// the file `path` where the user has not typed in it (`current` gives the constant's value as
    /// the opener's list holds it once `follow` followed), and OK asks about a value the user typed
    /// that the file changed since, naming the constant and both values.
    void followWith(FileFollow* follow, std::string path, std::function<std::string()> current);

private:
    void cmdOK_Click();

    bool m_accepted = false;
    FollowedControls m_followed;
    FileFollow* m_follow = nullptr;
    std::string m_path;
    std::string m_name;
    std::string m_value;
    QLineEdit* txtName;
    QLineEdit* txtLink;
};

}  // namespace shared::ui
