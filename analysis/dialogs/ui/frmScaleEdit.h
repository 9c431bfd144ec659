#pragma once
// "Edit Scalings" and "Edit FFT Scalings": the fixed or automatic value axis of one channel in
// the time and distance graphs (with its band and decimals, and its digital filter) or in the
// frequency graph, for the channel of the same short name in every loaded outing of the current
// folder; "Make Global" also stores them in the channel's descriptor. Closing is Cancel. Left open
// while another program saves the descriptor file, they follow it as Edit Channel does
// (FollowedChannelForm).

#include <array>
#include <cstdint>
#include <vector>

#include <QDialog>

#include "analysis/dialogs/channel_edit.h"
#include "analysis/dialogs/ui/followed_channel_form.h"
#include "analysis/mainwindow/file_follower.h"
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

class frmScaleEdit : public QDialog, public mainwindow::FileFollower {
    Q_OBJECT
public:
    frmScaleEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent = nullptr);

    const ScaleEditResult& scaleResult() const { return m_result; }
    void EditChannel();
    void filesFollowed(const mainwindow::FollowedFiles& followed) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chkAuto_Click();
    void cmdFilter_Click();
    void cmdOK_Click();
    ChannelEditForm form() const;
    void showForm(const ChannelEditForm& f);

    plot::PlotContext m_context;
    std::int16_t m_channel;
    FollowedChannelForm m_follow;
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

class frmFFTEdit : public QDialog, public mainwindow::FileFollower {
    Q_OBJECT
public:
    frmFFTEdit(const plot::PlotContext& context, std::int16_t channel, QWidget* parent = nullptr);

    bool accepted() const { return m_accepted; }
    void EditChannel();
    void filesFollowed(const mainwindow::FollowedFiles& followed) override;

private:
    void chkFFTAuto_Click();
    void cmdOK_Click();
    ChannelEditForm form() const;
    void showForm(const ChannelEditForm& f);

    FollowedChannelForm m_follow;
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

}  // namespace analysis::dialogs::ui
