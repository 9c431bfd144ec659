#pragma once
// "Telemetry Setup": which channels the logger sends by radio and how often, packed into the
// 32 radio frames, with the frames' load. OK writes the channels into the telemetry packet
// file, then the frame layouts and their checksum into the car, and saves the car file; when
// the packet file cannot be written, the car is left as it was and the window stays open.
// Cancel, including a baud rate chosen with "Port", changes nothing. OK without a rate chosen
// keeps the car's radio set-up as it was saved and writes no list. A packet file that could
// not be read is said once, and a rate chosen asks before the file is replaced. OK merges the
// rates channel by channel over the set-up as both files hold it then: another program's rate of
// another channel stands, a channel whose rate it changed too is asked about by name with both
// rates, and the frames, their checksum, the count and the list are all made from the merged rates.
// A car that sends channels but has no packet list (no file, or none for this car in it) is
// shown as its frames send them, and is kept as it is unless a rate is changed. The radio baud is
// a value of the car file like any other: it follows another program's save until the user picks
// a rate with "Port", and OK writes it only then.

#include <cstdint>
#include <string>
#include <vector>

#include <QDialog>

#include "config/features/telemetry_setup.h"
#include "config/features/ui/logging_table_lists.h"
#include "shared/telemetry_packets.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/followed_controls.h"

class QLabel;
class QPushButton;

namespace config::features::ui {

class frmMRTelem : public QDialog {
    Q_OBJECT
public:
    frmMRTelem(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);

    void LoadChannelData();
    void ShowBandwidth();
    /// The rate dialog for the selected channels, then the change.
    void EditOneChannel();
    /// The change of the rate dialog: applied to the selected channels.
    void applyRate(std::uint8_t code);
    /// Packs the channels into the frames; false when some found no room.
    bool LoadPackets();
    void cmdPort_Click();
    void cmdServer_Click();
    void cmdDebug_Click();
    void cmdOK_Click();
    /// Shows the set-up as the files now hold it (another program's save followed): the rates the
    /// user did not set take it.
    void followSetup();
    bool typeKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    FeatureList* list() const { return lvwTelem; }
    const RateTable& rates() const { return m_rates; }
    const TelemetrySlots& frameSlots() const { return m_slots; }
    std::int16_t baudCode() const { return m_baud; }
    QString usageText() const;
    QString channelsText() const;
    QPushButton* debugButton() const { return cmdDebug; }
    /// Selects the listed channels of these ids, the first of them current.
    void selectChannels(const std::vector<std::int16_t>& ids);

private:
    // The rates of `file` into the window, the user's kept; `opened` follows them as its base.
    void fillRates(const RateTable& file);
    // The car file's baud divisor into the window, unless the user picked one.
    void fillBaud(std::int16_t file);
    // The values the user set that another program changed since, worded as the window shows them.
    std::vector<shared::ui::FollowedControls::Meanwhile> changedMeanwhile() const;
    void showRates();

    shared::ui::ChannelContext& m_ctx;
    RateTable m_rates;
    shared::ui::FollowedControls m_followed;
    RateTable m_fileRates;  // the rates as the files held them at the last follow
    RateTable m_opened;     // the rates the car's set-up held when the window opened: its base
    TelemetrySlots m_slots{};
    shared::TelemetryPacketTable m_packets;
    std::int16_t m_baud = 0;
    bool m_ratesChanged = false;
    bool m_packetsMissing = false;  // the car sends channels, but its packet list is not there or unreadable
    std::string m_filter;
    std::int16_t m_current = 0;
    FeatureList* lvwTelem;
    FilterBar m_filterBar;
    QLabel* m_usage;
    QLabel* m_channels;
    QPushButton* cmdDebug;
};

}  // namespace config::features::ui
