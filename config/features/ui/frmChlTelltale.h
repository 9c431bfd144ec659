#pragma once
// "Edit Tell-tale" (frmChlTelltale) and "Edit Outputs" (frmOutputEdit): the editors of one
// tell-tale and of one auxiliary output rule. Each edits the entry it is given (the list window's,
// as the list shows it) and stores on OK what the user set there, telling the list window which
// values those were; the list window writes the car file. While an editor stands, the controls the
// user has not set follow another program's save, and OK asks about a value set that it changed.

#include <QDialog>

#include "config/features/telltale_outputs.h"
#include "config/features/ui/channel_pick.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/edited_controls.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace config::features::ui {

class frmChlTelltale : public QDialog {
    Q_OBJECT
public:
    frmChlTelltale(shared::ui::ChannelContext& ctx, shared::TelltaleEntry& entry, QWidget* parent = nullptr);
    void LoadChannels();
    void cmdOK_Click();
    QComboBox* channelList() const { return cboChannel; }
    QRadioButton* maximumOption() const { return optMax; }
    QLineEdit* rpmBox() const { return txtRPM; }
    QCheckBox* rpmBoxQualified() const { return chkRPM; }
    QCheckBox* enableBox() const { return chkEnable; }

private:
    shared::ui::ChannelContext& m_ctx;
    shared::TelltaleEntry& m_entry;
    std::vector<shared::PickItem> m_items;
    shared::ui::EditedControls m_edited;
    QComboBox* cboChannel;
    QRadioButton* optMin;
    QRadioButton* optMax;
    QLineEdit* txtRPM;
    QCheckBox* chkRPM;
    QCheckBox* chkEnable;
};

class frmOutputEdit : public QDialog {
    Q_OBJECT
public:
    frmOutputEdit(shared::ui::ChannelContext& ctx, shared::OutputEntry& entry, QWidget* parent = nullptr);
    /// The channel picker of "...", at the entry's channel.
    ChannelPick pickChannel;
    void cmdBrowse_Click();
    void cmdOK_Click();
    /// Every control from the entry, but those the user set.
    void fillFromEntry();
    QLineEdit* channelBox() const { return txtChannel; }
    QLineEdit* thresholdBox() const { return txtThreshold; }
    QLineEdit* rpmBox() const { return txtRPM; }
    QLineEdit* maskBox() const { return txtMask; }
    QCheckBox* rpmQualifiedBox() const { return chkRPM; }
    QCheckBox* enableBox() const { return chkEnable; }
    QComboBox* outputList() const { return cboOut; }
    QRadioButton* conditionOption(int k) const { return optCondition[static_cast<std::size_t>(k)]; }

private:
    shared::ui::ChannelContext& m_ctx;
    shared::OutputEntry& m_entry;
    std::int16_t m_channel;
    shared::ui::EditedControls m_edited;  // the channel chosen with "..." counts as txtChannel set
    QLineEdit* txtChannel;
    QLineEdit* txtThreshold;
    QLineEdit* txtRPM;
    QLineEdit* txtMask;
    QCheckBox* chkRPM;
    QCheckBox* chkEnable;
    QComboBox* cboOut;
    std::array<QRadioButton*, 4> optCondition{};
};

/// The tell-tale list's editor: frmChlTelltale over `entry`, modally; true after its OK.
bool editTelltaleEntry(shared::ui::ChannelContext& ctx, shared::TelltaleEntry& entry, QWidget* parent);
/// The output list's editor: frmOutputEdit over `entry`, modally; true after its OK.
bool editOutputEntry(shared::ui::ChannelContext& ctx, shared::OutputEntry& entry, QWidget* parent);

}  // namespace config::features::ui
