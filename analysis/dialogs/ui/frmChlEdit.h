#pragma once
// "Edit Channel": name, units, group, graph scaling, band, filter, colour and decimals of one
// channel of the current outing slot, its event marker and its FFT scaling. OK writes them into
// every loaded outing that holds the channel and into its descriptor; Cancel, Escape and the
// close box write nothing (a filter confirmed in the filter dialog stays). Left open while another
// program saves the descriptor file, a value the user has not touched shows the file's; a touched
// one keeps the user's value and is asked about at OK when the file changed it meanwhile.

#include <array>
#include <cstdint>

#include <QDialog>

#include "analysis/dialogs/channel_edit.h"
#include "analysis/dialogs/ui/followed_channel_form.h"
#include "analysis/mainwindow/file_follower.h"
#include "analysis/plot/plot_context.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabBar;

namespace analysis::dialogs::ui {

class frmChlEdit : public QDialog, public mainwindow::FileFollower {
    Q_OBJECT
public:
    frmChlEdit(const plot::PlotContext& context, std::int16_t channel, std::int16_t accessLevel,
               QWidget* parent = nullptr);

    /// True after OK (DialogOK, ChannelsChanged).
    bool accepted() const { return m_accepted; }
    /// What the controls hold now.
    ChannelEditForm form() const;

    void EditChannel();
    void filesFollowed(const mainwindow::FollowedFiles& followed) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tbsOptions_Click();
    void chkAuto_Click();
    void chkFFTAuto_Click();
    void cmdColor_Click();
    void cmdFilter_Click();
    void cmdOK_Click();
    void showColour(std::int16_t index);
    /// Sets each control that does not show the form's value yet.
    void showForm(const ChannelEditForm& f);

    plot::PlotContext m_context;
    std::int16_t m_channel;
    /// The channel as the window opened on it (its base, what an OK writes the changes against)
    /// and the form filled from it, both following the file where the user touched nothing.
    FollowedChannelForm m_follow;
    bool m_accepted = false;

    QTabBar* tbsOptions;
    std::array<QWidget*, 3> picOptions{};
    QLineEdit* txtChannel;
    QLineEdit* txtType;
    QLabel* lblID;
    QLineEdit* txtChlUnits;
    QComboBox* cboGroup;
    std::array<QLineEdit*, 2> txtscale{};
    QCheckBox* chkAuto;
    std::array<QLineEdit*, 2> txtscreen{};
    QLabel* lblFilter;
    QLabel* lblColor;
    QComboBox* cboDec;
    QComboBox* cboPrecision;
    class EventControls* m_events;
    std::array<QLineEdit*, 2> txtFFTscale{};
    QCheckBox* chkFFTAuto;
    QComboBox* cboFFTDec;
};

/// Shows the editor modally; true when it closed with OK.
bool showChannelEditor(const plot::PlotContext& context, std::int16_t channel, std::int16_t accessLevel,
                       QWidget* parent);

}  // namespace analysis::dialogs::ui
