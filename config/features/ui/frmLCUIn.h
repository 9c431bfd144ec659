#pragma once
// "ECU Interface": the hardware link from the engine control unit, whether the receive buffer
// is cleared on disconnect, and the ECU channel count. OK stores what the user set: the flags at
// the bits their controls own in the loaded car (which keeps them unsaved, following every other
// value, until the car file is next saved) and the count in the hardware settings held in memory,
// and has the channels the car offers recomputed. While the window stands the flags the user has
// not set follow another program's save.

#include <array>
#include <cstdint>
#include <functional>

#include <QDialog>

#include "shared/ui/channel_context.h"
#include "shared/ui/followed_controls.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace config::features::ui {

class frmLCUIn : public QDialog {
    Q_OBJECT
public:
    frmLCUIn(shared::ui::ChannelContext& ctx, std::int16_t& ecuChannelCount,
             std::function<void()> setAvailableChannels, QWidget* parent = nullptr);
    QRadioButton* hardwareOption(int k) const { return optType[static_cast<std::size_t>(k)]; }
    QCheckBox* clearBox() const { return chkClear; }
    QLineEdit* countBox() const { return txtCount; }
    void cmdOK_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();
    // The hardware option on, as its caption names it; "none".
    std::string shownHardware() const;

    shared::ui::ChannelContext& m_ctx;
    std::int16_t& m_count;
    std::function<void()> m_setAvailable;
    shared::ui::FollowedControls m_edited;
    std::array<QRadioButton*, 4> optType{};
    QCheckBox* chkClear;
    QLineEdit* txtCount;
};

}  // namespace config::features::ui
