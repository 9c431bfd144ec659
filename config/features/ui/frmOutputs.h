#pragma once
// "Auxillary Outputs": the car's first two auxiliary outputs in a list; a double click or Enter
// edits the current one, OK saves the car file.

#include "config/features/ui/feature_list.h"

namespace config::features::ui {

class frmOutputs : public EntryListWindow {
    Q_OBJECT
public:
    frmOutputs(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);
    void cmdOK_Click();

protected:
    std::vector<EntryRow> rows() const override;
};

}  // namespace config::features::ui
