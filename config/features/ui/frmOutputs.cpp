/*
 * Lists the first auxiliary outputs of a car and stores what the user changes in them. The rows
 * come from the choices' own copy of the record, which an editor changes through output() and then
 * reports with setInEditor. The field table built here ties each value to a record name and an
 * entry number. At OK those ties decide which values are merged and which outputs are cleared
 * before the car file is saved.
 */
#include "config/features/ui/frmOutputs.h"

#include <set>

#include <QPushButton>

#include "config/features/aux_outputs.h"
#include "config/features/system_alarms.h"
#include "config/features/telltale_outputs.h"
#include "config/features/ui/threshold_fields.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::namedControl;

namespace {

// The name counts from one, so entry 0 is "output 1". The field table and setInEditor must build
// it the same way, or an edit would match no field.
std::string outputRecord(std::size_t k) { return "output " + std::to_string(k + 1); }

// The values of an output its editor sets, each at the bits its control owns.
std::vector<ChoiceField> outputFields(const shared::CarChannelTable& car) {
    std::vector<ChoiceField> fields;
    for (std::size_t k = 0; k < kListedOutputs; ++k) {
        const std::string record = outputRecord(k);
        const int entry = static_cast<int>(k);
        // The index is captured by value because the accessors are used long after the loop ends.
        // The generic parameter lets them serve const and non-const records alike.
        const auto at = [k](auto& r) -> auto& { return r.Outputs[k]; };
        const auto flags = [at](auto& r) -> auto& { return at(r).Flags; };
        addThresholdFields(fields, record, entry, at, car, {}, "Enable Output");
        fields.push_back(
            bitsField(record, "Output", entry, flags, 0xFF00, [](std::int16_t f) { return outputName(f); }));
    }
    return fields;
}

}  // namespace

frmOutputs::frmOutputs(shared::ui::ChannelContext& ctx, QWidget* parent)
    : EntryListWindow(ctx, parent), m_choices(ctx, outputFields(*ctx.car)) {
    setObjectName("frmOutputs");
    setWindowTitle(QString("Auxillary Outputs (%1)").arg(ctx.currentCar));
    setFixedSize(shared::ui::px(6600), shared::ui::px(2800));
    makeList("lvwOutput",
             {{"Channel", 1800},
              {"Units", 700},
              {"Output", 750},
              {"Thresh", 750},
              {"Mask", 750},
              {"Mode", 650},
              {"State", 650}},
             120, 120, 6360, 1900);
    auto* ok = namedControl<QPushButton>(this, "cmdOK", 3960, 2200, 1200, 375);
    ok->setText("OK");
    auto* cancel = namedControl<QPushButton>(this, "cmdCancel", 5280, 2200, 1200, 375);
    cancel->setText("Cancel");
    LoadChannelData();
    // Another program's save refills the list, since the rows are texts made from the record.
    m_choices.followWith(this, {}, [this] { LoadChannelData(); });
    connect(ok, &QPushButton::clicked, this, &frmOutputs::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<EntryRow> frmOutputs::rows() const { return outputRows(m_choices.shown().Outputs, *m_ctx.car); }

// The record name is made from the current row, so that row must still be the edited output when
// the editor reports.
void frmOutputs::setInEditor(const std::vector<std::string>& names) {
    m_choices.userSet(outputRecord(static_cast<std::size_t>(currentEntry())), names);
}

void frmOutputs::cmdOK_Click() {
    if (!m_choices.askAtOk("Auxillary Outputs")) return;  // No: the window stays open as edited
    if (!m_choices.anySet()) {
        accept();  // nothing set: nothing written
        return;
    }
    // The merge reports the entry numbers of the outputs it stores, which index Outputs directly
    // below.
    std::set<int> entries;
    shared::CarConfig record = m_choices.merged(&entries);
    // An output stored anew is cleared, as its editor clears it.
    for (int k : entries) record.Outputs[static_cast<std::size_t>(k)].Cleared = 0;
    *m_ctx.record = record;
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::features::ui

#include "moc_frmOutputs.cpp"
