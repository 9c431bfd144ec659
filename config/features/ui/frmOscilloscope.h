#pragma once
// "Oscilloscope": the live voltage of one analog input of the logger as a sweeping trace, read
// every 100 ms through the live value exchange with the download program. CH1 is live; CH2's
// panel and the trigger panel are shown without effect. While no value comes (no logger on
// line, or a channel the download program does not answer) the screen says "Not Connected",
// draws no trace point and the read-out shows "--". The choices the user did not set follow
// another program's save while the window stands; closing stores the user's, asking first about
// one another program changed since.

#include <array>
#include <memory>
#include <string>

#include <QDialog>

#include "config/features/oscilloscope.h"
#include "config/features/ui/channel_pick.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/followed_controls.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

namespace platform::ui {
class SurfaceView;
}

namespace config::features::ui {

class frmOscilloscope : public QDialog {
    Q_OBJECT
public:
    frmOscilloscope(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);
    ~frmOscilloscope() override;

    /// The analog channel picker of CH1.
    ChannelPick pickChannel;

    void Timer1_Timer();
    void cmdInput_Click();
    void updTime(bool up);
    void updVolts(int channel, bool up);
    void updPos(int channel, bool up);
    void setGround(int channel, bool ground);
    void setCursorShown(bool shown);

    const ScopeTrace& trace() const { return *m_trace; }
    platform::ui::SurfaceView* picture() const { return picScope; }
    QString readout(int channel) const;
    bool connectedShown() const;
    QTimer* timer() const { return Timer1; }
    void done(int result) override;

private:
    QWidget* upDown(QWidget* parent, const char* name, int left, int top, std::function<void(bool)> step);
    void channelFrame(int channel, int left);
    void inputFrame(int channel, int left);
    QString channelCaption(std::int16_t id) const;
    /// Shows the choices as stored now, those the user set keeping the user's.
    void fill();
    /// Reads the choices again; shows them anew where another program changed them.
    void followSettings();
    /// A choice as the window shows it, from `s`, by its setting's name.
    std::string shownText(const ScopeSettings& s, const std::string& key) const;
    /// The read-outs of the choices.
    void showChoices();

    shared::ui::ChannelContext& m_ctx;
    bool m_liveAsked = false;  // the live value of CH1's channel asked for, withdrawn at the close
    std::unique_ptr<ScopeTrace> m_trace;
    platform::SettingsValues m_read;  // the values as stored when the window last read them
    shared::ui::FollowedControls m_followed;
    QTimer* m_followTimer = nullptr;
    platform::ui::SurfaceView* picScope;
    std::array<QLabel*, 2> lblCursor{};
    QLabel* lblConnection;
    std::array<QLabel*, 2> lblVolts{};
    QLabel* lblTimeBase;
    std::array<QGroupBox*, 2> fraInput{};
    std::array<QRadioButton*, 2> optDC{};
    std::array<QRadioButton*, 2> optGND{};
    QCheckBox* chkCursor;
    QTimer* Timer1;
    bool m_closed = false;
};

}  // namespace config::features::ui
