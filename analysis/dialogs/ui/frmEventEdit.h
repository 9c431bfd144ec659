#pragma once
// "Local Events": the event marker of one channel (on or off, condition, threshold, minimum
// and maximum markers) for the channel of the same short name in every loaded outing of the
// current folder; "Make Global" also stores it in the channel's descriptor. Closing is Cancel.
// Left open while another program saves the descriptor file, it follows it as Edit Channel does.

#include <array>
#include <cstdint>
#include <vector>

#include <QDialog>

#include "analysis/dialogs/channel_edit.h"
#include "analysis/dialogs/ui/followed_channel_form.h"
#include "analysis/mainwindow/file_follower.h"
#include "analysis/plot/plot_context.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace analysis::dialogs::ui {

class frmEventEdit : public QDialog, public mainwindow::FileFollower {
    Q_OBJECT
public:
    frmEventEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent = nullptr);

    bool accepted() const { return m_accepted; }
    void EditChannel();
    void filesFollowed(const mainwindow::FollowedFiles& followed) override;

private:
    void cmdOK_Click();
    ChannelEditForm form() const;
    void showForm(const ChannelEditForm& f);

    FollowedChannelForm m_follow;
    bool m_accepted = false;
    QLineEdit* txtChannel;
    class EventControls* m_events;
    QCheckBox* chkGlobal;
};

bool showEventEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent);

}  // namespace analysis::dialogs::ui
