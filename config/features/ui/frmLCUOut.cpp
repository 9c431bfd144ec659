#include "config/features/ui/frmLCUOut.h"

#include <QLabel>
#include <QPushButton>

#include "config/features/engine_logbook.h"
#include "config/features/ui/frmSerialPort.h"
#include "shared/channel_ids.h"
#include "shared/ui/channel_pickers.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::place;

frmLCUOut::frmLCUOut(shared::ui::ChannelContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_outputs(loadSerialOutputs(*ctx.record)) {
    setObjectName("frmLCUOut");
    setWindowTitle(featureCaption("LCU TX Setup", ctx.currentCar));
    setFixedSize(shared::ui::px(5400), shared::ui::px(4600));
    auto* label = new QLabel("&Channels :", this);
    place(label, 120, 60, 2000, 260);
    lvwADR2 = new FeatureList("lvwADR2", {{"Channel", 2000}, {"Units", 750}, {"ID", 600}}, false, this);
    place(lvwADR2, 120, 340, 3700, 4100);
    label->setBuddy(lvwADR2);
    lvwADR2->editCurrent = [this] { EditOneChannel(); };
    lvwADR2->tagChosen = [this](int tag) { m_current = tag; };
    const char* captions[3] = {"OK", "Cancel", "Port"};
    const char* names[3] = {"cmdOK", "cmdCancel", "cmdPort"};
    QPushButton* buttons[3];
    for (int k = 0; k < 3; ++k) {
        buttons[k] = new QPushButton(captions[k], this);
        buttons[k]->setObjectName(names[k]);
        place(buttons[k], 4000, 340 + 480 * k, 1200, 375);
    }
    connect(buttons[0], &QPushButton::clicked, this, &frmLCUOut::cmdOK_Click);
    connect(buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(buttons[2], &QPushButton::clicked, this, &frmLCUOut::cmdPort_Click);
    LoadChannelData();
}

void frmLCUOut::LoadChannelData() {
    std::vector<ListRow> list;
    int tag = 0;
    for (const auto& row : serialOutputRows(m_outputs, *m_ctx.car))
        list.push_back({tag++, shared::ChannelClass(row.Id), {row.Name, row.Units, row.Columns[0]}});
    lvwADR2->setRows(list, m_current);
}

void frmLCUOut::EditOneChannel() {
    const std::int16_t stored = m_outputs.Channels[static_cast<std::size_t>(m_current)];
    shared::ui::frmChannels picker(*m_ctx.car, stored, this);
    picker.setWindowTitle(
        entryCaption("Select Channel", channelRow(*m_ctx.car, stored).Name, m_ctx.currentCar));
    picker.exec();
    if (picker.result() == -1) return;
    m_outputs.Channels[static_cast<std::size_t>(m_current)] = picker.result();
    LoadChannelData();
}

void frmLCUOut::cmdPort_Click() {
    frmSerialPort dialog(*m_ctx.settings, std::string(kLcuTxPurpose), m_outputs.BaudDivisor, m_ctx.currentCar,
                         this);
    dialog.exec();
    if (dialog.divisor() != -1) m_outputs.BaudDivisor = dialog.divisor();
}

void frmLCUOut::cmdOK_Click() {
    storeSerialOutputs(m_outputs, *m_ctx.record);
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::features::ui

#include "moc_frmLCUOut.cpp"
