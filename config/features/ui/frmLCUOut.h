#pragma once
// "LCU TX Setup": the 16 channels of the logger's serial output and its baud rate ("Port").
// The window edits a copy: OK stores channels and baud and writes the car file; Cancel drops
// channels picked and a baud rate chosen meanwhile.

#include <QDialog>

#include "config/features/serial_outputs.h"
#include "config/features/ui/logging_table_lists.h"
#include "shared/ui/channel_context.h"

namespace config::features::ui {

class frmLCUOut : public QDialog {
    Q_OBJECT
public:
    frmLCUOut(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);
    void LoadChannelData();
    /// Picks the channel of the current position.
    void EditOneChannel();
    void cmdPort_Click();
    void cmdOK_Click();
    FeatureList* list() const { return lvwADR2; }
    const SerialOutputs& outputs() const { return m_outputs; }

private:
    shared::ui::ChannelContext& m_ctx;
    SerialOutputs m_outputs;
    int m_current = 0;
    FeatureList* lvwADR2;
};

}  // namespace config::features::ui
