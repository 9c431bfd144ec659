#pragma once
// "Local Events": the event marker of one channel (on or off, condition, threshold, minimum
// and maximum markers) for the channel of the same short name in every loaded outing of the
// current folder; "Make Global" also stores it in the channel's descriptor. Closing is Cancel.

#include <array>
#include <cstdint>

#include <QDialog>

#include "analysis/dialogs/channel_edit.h"
#include "analysis/plot/plot_context.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace analysis::dialogs::ui {

class frmEventEdit : public QDialog {
    Q_OBJECT
public:
    frmEventEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent = nullptr);

    bool accepted() const { return m_accepted; }
    void EditChannel();

private:
    void cmdOK_Click();

    plot::PlotContext m_context;
    std::int16_t m_channel;
    ChannelEditForm m_filled;
    bool m_accepted = false;
    QLineEdit* txtChannel;
    class EventControls* m_events;
    QCheckBox* chkGlobal;
};

bool showEventEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent);

}  // namespace analysis::dialogs::ui
