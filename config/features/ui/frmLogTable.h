#pragma once
// "Logging Table": which channels the logger records and at which rate, with the memory they
// use, and the conditions that start and stop logging. OK rebuilds the car's logging table
// and writes the car file; Cancel leaves the car as it was.

#include <array>
#include <cstdint>
#include <string>

#include <QDialog>

#include "config/features/logging_table.h"
#include "config/features/ui/logging_table_lists.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/followed_controls.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace config::features::ui {

class frmLogTable : public QDialog {
    Q_OBJECT
public:
    frmLogTable(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);

    void LoadChannelData();
    void DoChannelsEnabled();
    /// The rate dialog for the selected channels, then the change.
    void EditSampleRates();
    /// The change of the rate dialog: applied to the selected channels.
    void applyRate(std::uint8_t code);
    void InitialiseEnable();
    /// Shows the car as the program's copy now holds it (another program's save followed): the
    /// rates and conditions the user did not touch take it.
    void followCar();
    void cmdOK_Click();
    /// The leave rule of a condition box, run where the user edited it.
    void leaveCondition(ConditionBox box);
    /// A key typed into the list.
    bool typeKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    FeatureList* list() const { return lvwRates; }
    const RateTable& rates() const { return m_rates; }
    std::int16_t currentChannel() const { return m_current; }
    QString setupValue(int k) const;
    QString bandText() const;
    bool bandShown() const;
    QLineEdit* conditionBox(ConditionBox box) const;
    QRadioButton* switchOption(int n) const { return optSwitch[static_cast<std::size_t>(n)]; }
    QCheckBox* cyclicBox() const { return chkCyclic; }
    QCheckBox* beaconBox() const { return chkAuto; }
    QTabWidget* tabs() const { return tbsOptions; }

private:
    LoggingConditions conditions() const;
    // The rates and the conditions from the car record, the user's kept (FollowedControls).
    void fillFromRecord();
    void showRates();

    shared::ui::ChannelContext& m_ctx;
    RateTable m_rates;
    shared::ui::FollowedControls m_followed;
    std::string m_filter;
    std::int16_t m_current = 0;
    std::int32_t m_memory = 0;
    QTabWidget* tbsOptions;
    FeatureList* lvwRates;
    FilterBar m_filterBar;
    std::array<QLabel*, 3> m_values{};
    QLabel* m_loggingLabel;
    QLabel* lblBand;
    QLineEdit* txtEnableRPM;
    QLineEdit* txtEnableSpeed;
    QLineEdit* txtStopRPM;
    QLineEdit* txtStopSpeed;
    std::array<QRadioButton*, 5> optSwitch{};
    QCheckBox* chkAuto;
    QCheckBox* chkCyclic;
};

/// The logger memory size of a car's registration, in units of 512 KB; 0 when none is recorded
/// or the setting is not a number.
std::int32_t loggerMemoryUnits(const platform::SettingsStore& settings, int car);

}  // namespace config::features::ui
