#pragma once
// "Math Channels": picks one channel of the on-board math editor's working copy, its list
// narrowed by a typed name prefix. OK with an empty list is Cancel.

#include <optional>
#include <string>
#include <vector>

#include <QDialog>

class QListWidget;

namespace config {

class frmChlOBMath : public QDialog {
    Q_OBJECT
public:
    frmChlOBMath(std::vector<std::string> names, QWidget* parent = nullptr);

    void LoadChannels();
    /// The chosen position, none after Cancel.
    std::optional<std::size_t> chosen() const { return m_chosen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose();

    std::vector<std::string> m_names;
    std::string m_prefix;
    std::optional<std::size_t> m_chosen;
    QListWidget* lstChannels;
};

}  // namespace config
