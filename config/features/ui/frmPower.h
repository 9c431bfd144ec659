#pragma once
// "Power Options": the sensor power-off delay (frmPower), or at system levels 3 and 4 the
// conditions that enable each sensor supply (frmPower4, one tab per supply, edited in working
// masks). Each saves the car file on OK and leaves the other's values alone.

#include <array>

#include <QDialog>

#include "config/features/power_options.h"
#include "shared/ui/channel_context.h"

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
    shared::ui::ChannelContext& m_ctx;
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
    void takeTab();

    shared::ui::ChannelContext& m_ctx;
    std::array<std::int16_t, 6> m_masks{};
    std::int16_t m_shownMask = 0;  // the boxes' mask as the shown tab opened
    ExcitationBoxes m_boxes;
    int m_tab = 0;
    bool m_showing = false;
    QTabBar* tbsOptions;
    std::array<QCheckBox*, 8> chkExcite{};
};

}  // namespace config::features::ui
