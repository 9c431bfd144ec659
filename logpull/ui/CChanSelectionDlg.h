#pragma once
// "Active Channels": the available channels as a check list. OK changes only the entries the
// user ticked or unticked: the list keeps its order and the channels the check list cannot show
// (not available now); a channel unticked goes, one ticked is added after the others in the check
// list's order.

#include <QDialog>

#include <cstdint>
#include <vector>

#include "shared/ui/followed_controls.h"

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
    // Which entries the user ticked or unticked (a key per channel id).
    shared::ui::FollowedControls m_edited;
};

}  // namespace logpull::ui
