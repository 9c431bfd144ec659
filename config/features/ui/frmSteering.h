#pragma once
// "Dash Setup" of a steering-wheel dash: a picture of the wheel whose displays, shift lights,
// alarm lamps and LED bars open their editors when clicked, with the wheel version, the page,
// the brightness and the menus of channels, lamps, time format and satellites. The window shows a
// working copy of the record ("Bargraph Channels" and "Satellites" add their OK's values to it);
// OK writes what the user set into the loaded record, each value at the bits it owns, packs the
// display precisions where a channel was chosen, and saves the car file; Cancel and "E&xit" leave
// the record as it was. While the windows stand, what the user has not touched follows another
// program's save. The system alarms window keeps its own OK.

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

#include <QDialog>

#include "config/features/shift_lamps.h"
#include "config/features/standard_dash.h"
#include "config/features/wheel_dash.h"
#include "config/features/ui/channel_pick.h"
#include "config/features/ui/page_channels.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/followed_controls.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace shared::ui {
class LedBar;
class LedRound;
class SevenSegmentDisplay;
}  // namespace shared::ui

namespace config::features::ui {

using features::ShiftLampTable;

class frmSteering : public QDialog {
    Q_OBJECT
public:
    frmSteering(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);

    ChannelPick pickChannel;
    /// The shift lamp table over the working thresholds.
    std::function<void(ShiftLampTable&)> showShiftLamps;
    /// The system alarms window (it saves the car file itself).
    std::function<void()> showAlarms;
    std::function<void()> showAbout;
    /// "Bargraph Channels" and "Satellites" over the working copy; tests put their own.
    std::function<void()> showBarGraphs;
    std::function<void()> showSatellites;

    DashFields& working() { return m_fields; }
    int currentPage() const { return m_page; }

    void LoadButtonNames();
    void GetNewChannel(int position);
    void GetGearChannel();
    void GetRPMChannel();
    void UpdateSegmentColors(int option);
    void setPage(int page);
    void setVersion(int item);
    /// The activation of a wheel element: a display (0..5), a shift light, an alarm lamp, a bar.
    void activateDisplay(int index);
    void activateShiftLight();
    void activateAlarmLamp();
    void cmdOK_Click();

    QAction* menuAction(const char* name) const;
    QString channelLabel(int position) const;
    int segmentColor(int display) const;

private:
    void buildWheel();
    void buildMenus();
    void buildControls();
    QString channelName(std::int16_t id) const;

    // Shows the record as it stands in every value the user has not touched.
    void fill();
    // What derives from the values shown: segment colours, the version's menus.
    void shown();
    // The user set an item the window holds outside a control.
    void touch(const std::string& key) { m_followed.touch(key); }
    // The window's choices the user made, as its menus and options show them.
    WheelDashChoices choices() const;
    int neutralShown() const;

    shared::ui::ChannelContext& m_ctx;
    DashFields m_fields;
    shared::ui::FollowedControls m_followed;
    // The values the window holds outside a control, as it words them, by their keys.
    std::map<std::string, std::function<std::string()>> m_itemWords;
    // The channels before the gear display of each page, and the satellites.
    PageChannels m_pageChannels;
    int m_page = 0;
    std::array<shared::ui::SevenSegmentDisplay*, 6> iSSeg{};
    std::array<QLabel*, 6> lblChannel{};
    std::array<shared::ui::LedRound*, 10> ioLedRPM{};
    std::array<shared::ui::LedRound*, 4> ioLedUser{};
    std::array<shared::ui::LedBar*, 2> iLedBarX1{};
    QComboBox* cboVersion;
    std::array<QRadioButton*, 4> optPage{};
    std::array<QRadioButton*, 5> optInt{};
    std::array<QAction*, 5> mnuNeutral{};  // "&None", then green, yellow, orange, red
    std::array<QAction*, 2> mnuTime{};
    std::array<QAction*, 4> mnuPage{};
    QAction* mnuShiftLamps;
    QAction* mnuRPM;
    QLabel* m_status;
};

/// "Bargraph Channels": the channels and scales of the two LED bars of the working copy `bars`,
/// which it follows while it stands; OK gives the values the user set (edits).
class frmBarGraph : public QDialog {
    Q_OBJECT
public:
    frmBarGraph(const shared::CarChannelTable& car, const std::array<shared::BarGraph, 2>& bars,
                shared::ui::FileFollow* follow = nullptr, QWidget* parent = nullptr);
    QComboBox* channelList(int bar) const { return cboChannel[static_cast<std::size_t>(bar)]; }
    QLineEdit* scaleBox(int k) const { return txtScale[static_cast<std::size_t>(k)]; }
    /// The values the user set, by bar.
    std::array<BarGraphEdits, 2> edits() const;
    void cmdOK_Click();

private:
    void fill();

    const shared::CarChannelTable& m_car;
    const std::array<shared::BarGraph, 2>& m_bars;
    shared::ui::FollowedControls m_followed;
    std::array<QComboBox*, 2> cboChannel{};
    std::array<QLineEdit*, 4> txtScale{};
};

/// "Satellites": the four satellite channels of each page of the working copy `fields`, which it
/// follows while it stands; OK gives the channels the user chose (chosen), Cancel none.
class frmSatellites : public QDialog {
    Q_OBJECT
public:
    frmSatellites(shared::ui::ChannelContext& ctx, const DashFields& fields, QWidget* parent = nullptr);
    ChannelPick pickChannel;
    void setPage(int page);
    void GetNewChannel(int satellite);
    QString channelLabel(int satellite) const;
    /// The channels chosen, by page and satellite.
    const std::map<std::pair<int, int>, std::int16_t>& chosen() const { return m_chosen; }

private:
    void LoadSatNames();

    shared::ui::ChannelContext& m_ctx;
    const DashFields& m_fields;
    shared::ui::FollowedControls m_followed;
    std::map<std::pair<int, int>, std::int16_t> m_chosen;
    int m_page = 0;
    std::array<QLabel*, 4> lblChannel{};
    std::array<shared::ui::SevenSegmentDisplay*, 4> iSSeg{};
};

}  // namespace config::features::ui
