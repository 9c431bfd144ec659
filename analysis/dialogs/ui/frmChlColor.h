#pragma once
// "Select Color": one of the twenty palette colours by its index, in two columns of ten; when
// the caller allows it, the chosen colour also becomes the current channel's default. Closing
// the window is Cancel. Left open while another program saves the descriptor file it lets the
// program follow it; the colour set as default is the user's, asked about at OK where the file
// changed the channel's colour since the user picked it.

#include <array>
#include <cstdint>
#include <vector>

#include <QDialog>

#include "analysis/dialogs/ui/followed_channel_form.h"
#include "analysis/mainwindow/file_follower.h"
#include "analysis/plot/plot_context.h"
#include "shared/palette.h"

class QCheckBox;
class QFrame;

namespace analysis::dialogs::ui {

class frmChlColor : public QDialog, public mainwindow::FileFollower {
    Q_OBJECT
public:
    frmChlColor(const plot::PlotContext& context, bool allowDefault, QWidget* parent = nullptr);

    /// The palette index the user picked, after OK; -1 where none was picked or the window was
    /// cancelled.
    std::int16_t dialogValue() const { return m_value; }
    std::int16_t selectedIndex() const { return SelectedIndex; }
    /// Whether box `index` carries the selection mark.
    bool marked(int index) const;

    void reject() override;  // Cancel, Escape and the close box
    void filesFollowed(const mainwindow::FollowedFiles& followed) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DrawFocusBox();
    void HideFocusBox();
    void select(int index);
    /// The user picked the selected colour.
    void pick();
    void cmdOK_Click();

    plot::PlotContext m_context;
    /// The current channel's colour as the descriptor file holds it, followed.
    FollowedChannelForm m_follow;
    std::array<QFrame*, shared::kPaletteSize> picColor{};
    QCheckBox* chkDefault;
    std::int16_t SelectedIndex = 0;
    bool m_picked = false;
    std::int16_t m_value = -1;
};

/// PickChannelColor: shows the picker; the chosen index, or `currentIndex` when cancelled.
std::int16_t PickChannelColor(const plot::PlotContext& context, std::int16_t currentIndex, bool allowDefault,
                              QWidget* parent);

}  // namespace analysis::dialogs::ui
