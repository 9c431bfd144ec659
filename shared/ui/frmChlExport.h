#pragma once
// "Export Channels": the name picker of the math and constant export and import commands in
// both programs. It lists the given names right-trimmed, narrowed by a typed prefix (letters,
// blanks and "_"), and lets several be chosen. After it closed, Accepted() tells whether OK
// was pressed with at least one name chosen, and Selection() gives their positions in the
// given list, in list order.

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

namespace shared::ui {

class frmChlExport : public QDialog {
    Q_OBJECT
public:
    explicit frmChlExport(std::vector<std::string> names, QWidget* parent = nullptr);

    bool Accepted() const { return m_accepted; }
    const std::vector<int>& Selection() const { return m_selection; }

    /// Refills the list from the names and the typed prefix.
    void LoadChannels();

    void reject() override;  // Cancel, Escape and the close box

private:
    void cmdOK_Click();
    bool eventFilter(QObject* watched, QEvent* event) override;

    std::vector<std::string> m_names;
    std::string m_prefix;
    bool m_accepted = false;
    std::vector<int> m_selection;
    QListWidget* lstChannels;
};

}  // namespace shared::ui
