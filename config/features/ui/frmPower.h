#pragma once
// "Power Options": the sensor power-off delay (frmPower), or at system levels 3 and 4 the
// conditions that enable each sensor supply (frmPower4, one tab per supply). Each writes on OK what
// the user set over the car file as it stands and leaves the other's values alone; while it stands
// what the user has not set follows another program's save.

#include <array>

#include <QDialog>

#include "config/features/power_options.h"
#include "config/features/ui/followed_choices.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/followed_controls.h"

class QCheckBox;
class QComboBox;
class QTabBar;

namespace config::features::ui {

class frmPower : public QDialog {
    Q_OBJECT
public:
    frmPower(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);
    QComboBox* delayList() const { return cboPower; }
    void cmdOK_Click();

private:
    void fill();

    shared::ui::ChannelContext& m_ctx;
    shared::ui::FollowedControls m_edited;
    QComboBox* cboPower;
};

class frmPower4 : public QDialog {
    Q_OBJECT
public:
    frmPower4(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);

    QCheckBox* box(int j) const { return chkExcite[static_cast<std::size_t>(j)]; }
    QTabBar* tabs() const { return tbsOptions; }
    void selectTab(int tab);
    void cmdOK_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showBoxes();
    void tickChanged(int j, bool ticked);
    void takeTab(bool clicked = false);

    shared::ui::ChannelContext& m_ctx;
    FollowedChoices m_choices;
    std::int16_t m_shownMask = 0;  // the boxes' mask as the shown tab opened
    ExcitationBoxes m_boxes;
    int m_tab = 0;
    bool m_showing = false;
    QTabBar* tbsOptions;
    std::array<QCheckBox*, 8> chkExcite{};
};

}  // namespace config::features::ui
