#pragma once
// "Dash Setup": the standard dash of the loaded car. Four pages of six display channels with
// their annunciator legends, four satellites per page, brightness, Max RPM and shift point,
// time format, shift-lamp thresholds per gear, neutral lamp and gear channel, on four tabs.
// The window shows a working copy of the record; OK writes what the user set into the loaded
// record, each value at the bits it owns, and saves the car file; Cancel leaves the record as it
// was. While the window stands, what the user has not touched follows another program's save.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QDialog>

#include "config/features/standard_dash.h"
#include "config/features/ui/channel_pick.h"
#include "config/features/ui/page_channels.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/followed_controls.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace config::features::ui {

class frmDisplay : public QDialog {
    Q_OBJECT
public:
    frmDisplay(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);

    ChannelPick pickChannel;
    const DashFields& working() const { return m_fields; }

    void LoadButtonNames();
    void GetNewChannel(int position);
    void LoadSatNames();
    void GetSatChannel(int position);
    /// A click on legend `index` of group `group` (0..3 for lbl1..lbl4).
    void clickLegend(int group, int index);
    /// Whether a legend shows lit (blue).
    bool legendShownLit(int group, int index) const;
    void showGear(int gear);
    void storeShiftRpm(int lamp);
    void selectTab(int tab);
    void cmdOK_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* buildDisplayPage(QWidget* page);
    void buildScalesPage(QWidget* page);
    void buildLampsPage(QWidget* page);
    void buildSatellitesPage(QWidget* page);
    QString channelName(std::int16_t id) const;
    // Shows the record as it stands in every value the user has not touched.
    void fill();
    // The shift-lamp box `lamp` of the gear shown, typed in by the user.
    void shiftRpmTyped(int lamp);
    int shownGear() const;
    int shownPage() const;

    shared::ui::ChannelContext& m_ctx;
    DashFields m_fields;
    shared::ui::FollowedControls m_followed;
    // The values the window holds outside a control, as it words them, by their keys.
    std::map<std::string, std::function<std::string()>> m_itemWords;
    PageChannels m_pageChannels;
    QTabBar* tbsOptions;
    std::array<QWidget*, 4> picOptions{};
    QComboBox* cboPage;
    QComboBox* cboSat;
    QComboBox* cboRPM;
    QComboBox* cboGear;
    QComboBox* cboGChannel;
    QLineEdit* txtShift;
    std::array<QPushButton*, 6> cmdChannel{};
    std::array<QPushButton*, 4> cmdSat{};
    std::array<std::vector<QLabel*>, 4> m_legends;
    std::array<QLineEdit*, 4> txtShiftRPM{};
    std::array<QRadioButton*, 2> optTime{};
    std::array<QRadioButton*, 6> optLamp{};
    std::array<QRadioButton*, 3> optInt{};
};

}  // namespace config::features::ui
