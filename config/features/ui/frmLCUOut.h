#pragma once
// "LCU TX Setup": the 16 channels of the logger's serial output and its baud rate ("Port").
// The window edits a copy: OK stores the channels and the baud the user picked and writes the car
// file; Cancel drops them. While it stands, the others follow another program's save of the car file.
// The baud is the user's only once a rate is picked in Port Settings; an OK there with none picked
// leaves it to follow.

#include <string>

#include <QDialog>

#include "config/features/serial_outputs.h"
#include "config/features/ui/channel_pick.h"
#include "config/features/ui/logging_table_lists.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/followed_controls.h"

namespace config::features::ui {

class frmLCUOut : public QDialog {
    Q_OBJECT
public:
    frmLCUOut(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);
    /// The channel picker, at the output's channel.
    ChannelPick pickChannel;
    void LoadChannelData();
    /// Picks the channel of the current position.
    void EditOneChannel();
    void cmdPort_Click();
    void cmdOK_Click();
    FeatureList* list() const { return lvwADR2; }
    const SerialOutputs& outputs() const { return m_outputs; }

private:
    // The outputs from the program's copy of the record, those the user picked keeping the user's.
    void fill();
    // A value as the window names it in a box: an output's channel, or the baud as Port shows it.
    std::string shownValue(const std::string& key) const;

    shared::ui::ChannelContext& m_ctx;
    shared::ui::FollowedControls m_followed;
    SerialOutputs m_outputs;
    int m_current = 0;
    FeatureList* lvwADR2;
};

}  // namespace config::features::ui
