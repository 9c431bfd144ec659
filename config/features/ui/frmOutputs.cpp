#include "config/features/ui/frmOutputs.h"

#include <QPushButton>

#include "config/features/aux_outputs.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::namedControl;

frmOutputs::frmOutputs(shared::ui::ChannelContext& ctx, QWidget* parent)
    : EntryListWindow(ctx, parent), m_outputs(ctx.record->Outputs) {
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
    connect(ok, &QPushButton::clicked, this, &frmOutputs::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<EntryRow> frmOutputs::rows() const { return outputRows(m_outputs, *m_ctx.car); }

void frmOutputs::cmdOK_Click() {
    m_ctx.record->Outputs = m_outputs;
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::features::ui

#include "moc_frmOutputs.cpp"
