#pragma once
// "Edit Scalings" and "Edit FFT Scalings": the fixed or automatic value axis of one channel in
// the time and distance graphs (with its band and decimals, and its digital filter) or in the
// frequency graph, for the channel of the same short name in every loaded outing of the current
// folder; "Make Global" also stores them in the channel's descriptor. Closing is Cancel.

#include <array>
#include <cstdint>

#include <QDialog>

#include "analysis/dialogs/channel_edit.h"
#include "analysis/plot/plot_context.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace analysis::dialogs::ui {

/// What the scaling dialog hands back: OK, and whether its filter dialog was confirmed.
struct ScaleEditResult {
    bool Accepted = false;
    bool FilterChanged = false;
};

class frmScaleEdit : public QDialog {
    Q_OBJECT
public:
    frmScaleEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent = nullptr);

    const ScaleEditResult& scaleResult() const { return m_result; }
    void EditChannel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chkAuto_Click();
    void cmdFilter_Click();
    void cmdOK_Click();
    ChannelEditForm form() const;

    plot::PlotContext m_context;
    std::int16_t m_channel;
    ChannelEditForm m_filled;
    ScaleEditResult m_result;
    QLineEdit* txtChannel;
    std::array<QLineEdit*, 2> txtscale{};
    QCheckBox* chkAuto;
    std::array<QLineEdit*, 2> txtscreen{};
    QLineEdit* txtUnits;
    QLineEdit* txtGroup;
    QLabel* lblFilter;
    QComboBox* cboDec;
    QCheckBox* chkGlobal;
};

class frmFFTEdit : public QDialog {
    Q_OBJECT
public:
    frmFFTEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent = nullptr);

    bool accepted() const { return m_accepted; }
    void EditChannel();

private:
    void chkFFTAuto_Click();
    void cmdOK_Click();

    plot::PlotContext m_context;
    std::int16_t m_channel;
    ChannelEditForm m_filled;
    bool m_accepted = false;
    QLineEdit* txtChannel;
    std::array<QLineEdit*, 2> txtFFTscale{};
    QCheckBox* chkFFTAuto;
    QComboBox* cboFFTDec;
    QCheckBox* chkGlobal;
};

/// Shows a dialog modally and hands back its outcome.
ScaleEditResult showScaleEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent);
bool showFftEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent);

/// Applies an edit of a scope, storing it in the descriptor when asked; on a failure shows
/// "Unable to write CHANNEL.DSC" under the dialog's title. True when the edit stands.
bool applyOrReport(const plot::PlotContext& context, std::int16_t channel, const ChannelEditForm& filled,
                   const ChannelEditForm& form, EditScope scope, bool storeDefault, const char* title);

}  // namespace analysis::dialogs::ui
