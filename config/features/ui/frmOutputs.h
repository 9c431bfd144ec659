#pragma once
// "Auxillary Outputs": the car's first two auxiliary outputs in a list, shown from the program's
// record with the user's choices over it; a double click or Enter edits the current one, OK writes
// what the user set over the car file as it stands, Cancel drops it. While the window stands the
// values the user did not set follow another program's save.

#include <string>
#include <vector>

#include "config/features/aux_outputs.h"
#include "config/features/ui/feature_list.h"
#include "config/features/ui/followed_choices.h"

namespace config::features::ui {

class frmOutputs : public EntryListWindow, public EditorsChoices {
    Q_OBJECT
public:
    frmOutputs(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);
    void cmdOK_Click();
    /// Output `index` as the window shows it, which its editor edits.
    shared::OutputEntry& output(int index) {
        return m_choices.shown().Outputs.at(static_cast<std::size_t>(index));
    }
    void setInEditor(const std::vector<std::string>& names) override;

protected:
    std::vector<EntryRow> rows() const override;

private:
    FollowedChoices m_choices;
};

}  // namespace config::features::ui
