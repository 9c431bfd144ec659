#pragma once
// "Edit Channel": name, units, group, graph scaling, band, filter, colour and decimals of one
// channel of the current outing slot, its event marker and its FFT scaling. OK writes them into
// every loaded outing that holds the channel and into its descriptor; Cancel, Escape and the
// close box write nothing (a filter confirmed in the filter dialog stays).

#include <array>
#include <cstdint>

#include <QDialog>

#include "analysis/dialogs/channel_edit.h"
#include "analysis/plot/plot_context.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabBar;

namespace analysis::dialogs::ui {

class frmChlEdit : public QDialog {
    Q_OBJECT
public:
    frmChlEdit(const plot::PlotContext& context, std::int16_t channel, std::int16_t accessLevel,
               QWidget* parent = nullptr);

    /// True after OK (DialogOK, ChannelsChanged).
    bool accepted() const { return m_accepted; }
    /// What the controls hold now.
    ChannelEditForm form() const;

    void EditChannel();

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

    plot::PlotContext m_context;
    std::int16_t m_channel;
    ChannelEditForm m_filled;
    /// The channel as the window opened on it: its base, what an OK writes the changes against.
    core::ChannelRecord m_opened;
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
