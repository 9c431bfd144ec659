#pragma once
// "Auxillary Outputs": the car's first two auxiliary outputs in a list, over a working copy of
// the outputs; a double click or Enter edits the current one in the copy, OK stores the copy
// and saves the car file, Cancel drops it.

#include "config/features/aux_outputs.h"
#include "config/features/ui/feature_list.h"

namespace config::features::ui {

class frmOutputs : public EntryListWindow {
    Q_OBJECT
public:
    frmOutputs(shared::ui::ChannelContext& ctx, QWidget* parent = nullptr);
    void cmdOK_Click();
    /// Output `index` of the working copy.
    shared::OutputEntry& output(int index) { return m_outputs.at(static_cast<std::size_t>(index)); }

protected:
    std::vector<EntryRow> rows() const override;

private:
    OutputTable m_outputs;
};

}  // namespace config::features::ui
