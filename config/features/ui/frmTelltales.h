#pragma once
// "System Tell-tales": the car's 16 tell-tales in a list, over a working copy of them. A double
// click or Enter edits the current one in the copy, "Enable" shows the shared enable settings,
// and OK stores the copy, rebuilds the tell-tale channels 112 to 127 and saves the car file;
// Cancel drops the copy. "Tell-tale Enable" (frmTellOn) edits the enable
// settings in the loaded record.

#include <array>
#include <functional>

#include <QDialog>

#include "config/features/telltales.h"
#include "config/features/ui/feature_list.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/edited_controls.h"

class QLineEdit;
class QRadioButton;

namespace config::features::ui {

class frmTelltales : public EntryListWindow {
    Q_OBJECT
public:
    frmTelltales(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);

    /// Shows the enable settings.
    std::function<void()> showEnable;
    void cmdOK_Click();
    /// Tell-tale `index` of the working copy.
    shared::TelltaleEntry& telltale(int index) { return m_telltales.at(static_cast<std::size_t>(index)); }

protected:
    std::vector<EntryRow> rows() const override;

private:
    TelltaleTable m_telltales;
};

class frmTellOn : public QDialog {
    Q_OBJECT
public:
    frmTellOn(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);

    QLineEdit* rpmBox() const { return txtRPM; }
    QLineEdit* speedBox() const { return txtSpeed; }
    QLineEdit* delayBox() const { return txtMask; }
    QRadioButton* resetOption(int i) const { return optReset[static_cast<std::size_t>(i)]; }
    void leaveBox(QLineEdit* box);
    void cmdOK_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    shared::ui::ChannelContext& m_ctx;
    shared::ui::EditedControls m_edited;
    QLineEdit* txtRPM;
    QLineEdit* txtSpeed;
    QLineEdit* txtMask;
    std::array<QRadioButton*, 3> optReset{};
};

}  // namespace config::features::ui
