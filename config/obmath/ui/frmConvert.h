#pragma once
// "Select Channel": asked during a conversion for a column the conversion map does not know.
// The answer is a descriptor with a rate, a new definition named after the column with a
// rate, Skip or Cancel; closing the window by its close box is Cancel.

#include <functional>
#include <string>

#include <QDialog>

#include "config/obmath/ascii_conversion.h"
#include "shared/channel_descriptors.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace config {

class frmConvert : public QDialog {
    Q_OBJECT
public:
    /// `offered(j)`: whether descriptor j (below 256) is a channel id the loaded car has.
    frmConvert(const std::string& column, const shared::ChannelDescriptorTable& descriptors,
               std::function<bool(int id)> offered, QWidget* parent = nullptr);

    void LoadChannels();
    const ColumnChoice& choice() const { return m_choice; }
    void reject() override;  // Escape, Cancel and the close box

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void accept() override;

    std::string m_column;
    const shared::ChannelDescriptorTable& m_descriptors;
    std::function<bool(int)> m_offered;
    std::string m_prefix;
    ColumnChoice m_choice;

    QLineEdit* txtChannel;
    QComboBox* cboRate;
    QListWidget* lstChannels;
};

}  // namespace config
