#pragma once
// "System Tell-tales": the car's 16 tell-tales in a list, shown from the program's record with the
// user's choices over it. A double click or Enter edits the current one, "Enable" shows the shared
// enable settings (frmTellOn), and OK writes what the user set over the car file as it stands,
// rebuilds the tell-tale channels 112 to 127 and saves both files; Cancel drops the choices. While
// the window stands the values the user did not set follow another program's save. "Tell-tale
// Enable" (frmTellOn) stores the enable settings the user set in the loaded record at its OK, which
// keeps them unsaved, following every other value, until the car file is next saved.

#include <array>
#include <functional>

#include <QDialog>

#include "config/features/telltales.h"
#include "config/features/ui/feature_list.h"
#include "config/features/ui/followed_choices.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/edited_controls.h"

class QLineEdit;
class QRadioButton;

namespace config::features::ui {

class frmTelltales : public EntryListWindow, public EditorsChoices {
    Q_OBJECT
public:
    frmTelltales(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);

    /// Shows the enable settings.
    std::function<void()> showEnable;
    void cmdOK_Click();
    /// Tell-tale `index` as the window shows it, which its editor edits.
    shared::TelltaleEntry& telltale(int index) {
        return m_choices.shown().Telltales.at(static_cast<std::size_t>(index));
    }
    void setInEditor(const std::vector<std::string>& names) override;

protected:
    std::vector<EntryRow> rows() const override;

private:
    void followNames();

    FollowedChoices m_choices;
    bool m_enableSet = false;  // the enable dialog stored settings in the loaded record
};

class frmTellOn : public QDialog {
    Q_OBJECT
public:
    frmTellOn(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);

    QLineEdit* rpmBox() const { return txtRPM; }
    QLineEdit* speedBox() const { return txtSpeed; }
    QLineEdit* delayBox() const { return txtMask; }
    QRadioButton* resetOption(int i) const { return optReset[static_cast<std::size_t>(i)]; }
    /// The leave rule of a box the user edited.
    void leaveBox(QLineEdit* box);
    void cmdOK_Click();

private:
    void fill();

    shared::ui::ChannelContext& m_ctx;
    shared::ui::EditedControls m_edited;
    QLineEdit* txtRPM;
    QLineEdit* txtSpeed;
    QLineEdit* txtMask;
    std::array<QRadioButton*, 3> optReset{};
};

}  // namespace config::features::ui
