#pragma once
// "Active Channels": the available channels as a check list; OK gives the checked ids in
// the available list's order.

#include <QDialog>

#include <cstdint>
#include <vector>

class QListWidget;

namespace logpull::ui {

class CLogpullApp;

class CChanSelectionDlg : public QDialog {
    Q_OBJECT
public:
    CChanSelectionDlg(const CLogpullApp& app, const std::vector<std::uint16_t>& channels,
                      QWidget* parent = nullptr);
    const std::vector<std::uint16_t>& channelList() const { return m_channels; }
    void accept() override;

private:
    QListWidget* m_list;
    std::vector<std::uint16_t> m_channels;
};

}  // namespace logpull::ui
