#include "config/features/ui/frmLCUOut.h"

#include <string>

#include <QLabel>
#include <QPushButton>

#include "config/channels/ui/car_file_box.h"
#include "config/features/engine_logbook.h"
#include "config/features/telemetry_network.h"
#include "config/features/ui/frmSerialPort.h"
#include "platform/core/number_rules.h"
#include "shared/channel_ids.h"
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
    pickChannel = anyChannelPick(*ctx.car, this, [&ctx](std::int16_t current) {
        return entryCaption("Select Channel", channelRow(*ctx.car, current).Name, ctx.currentCar);
    });
    fill();
    m_followed.followWith(m_ctx.follow, this, [this] { fill(); });
}

namespace {

constexpr const char* kBaudKey = "baud";
std::string outputKey(std::size_t k) { return "output " + std::to_string(k); }
// An output's channel as its row shows it: the name and the id.
std::string outputWords(const shared::CarChannelTable& car, std::int16_t id) {
    const EntryRow row = channelRow(car, id);
    return row.Name + " (" + platform::Format(row.Id, "000") + ")";
}

}  // namespace

std::string frmLCUOut::shownValue(const std::string& key) const {
    if (key == kBaudKey) return baudWords(m_outputs.BaudDivisor);
    const auto k = static_cast<std::size_t>(std::stoi(key.substr(7)));
    return outputWords(*m_ctx.car, m_outputs.Channels[k]);
}

void frmLCUOut::fill() {
    const SerialOutputs file = loadSerialOutputs(*m_ctx.record);
    for (std::size_t k = 0; k < file.Channels.size(); ++k) {
        if (m_followed.filled(outputKey(k), "output " + std::to_string(k + 1),
                              outputWords(*m_ctx.car, file.Channels[k])))
            m_outputs.Channels[k] = file.Channels[k];
    }
    if (m_followed.filled(kBaudKey, "baud rate", baudWords(file.BaudDivisor)))
        m_outputs.BaudDivisor = file.BaudDivisor;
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
    const auto k = static_cast<std::size_t>(m_current);
    // Only another channel picked is the user's: an OK on the channel it opened at leaves the
    // output to follow another program's save.
    const auto chosen = pickedAnother(pickChannel, m_outputs.Channels[k]);
    if (!chosen) return;
    m_outputs.Channels[k] = *chosen;
    m_followed.touch(outputKey(k));
    LoadChannelData();
}

void frmLCUOut::cmdPort_Click() {
    // Only a rate picked there is the user's: an OK with none picked leaves the baud to follow.
    const auto picked = frmSerialPort::pickRate(*m_ctx.settings, kLcuTxPurpose, m_outputs.BaudDivisor,
                                                m_ctx.currentCar, this);
    if (!picked) return;
    m_outputs.BaudDivisor = *picked;
    m_followed.touch(kBaudKey);
}

void frmLCUOut::cmdOK_Click() {
    // Checked against the car file as it stands: a value the user picked that another program
    // changed since is asked about, naming both; No leaves the window open as edited.
    if (!m_followed.askAtOk(m_ctx.follow, channels::ui::carFileOf(m_ctx), channels::ui::carRecordOf(m_ctx),
                            windowTitle().toStdString(),
                            [this](const std::string& key) { return shownValue(key); }))
        return;
    // The values the user picked over the record as it stands; every other one stays the file's.
    SerialOutputs out = loadSerialOutputs(*m_ctx.record);
    for (std::size_t k = 0; k < out.Channels.size(); ++k)
        if (m_followed.touched(outputKey(k))) out.Channels[k] = m_outputs.Channels[k];
    if (m_followed.touched(kBaudKey)) out.BaudDivisor = m_outputs.BaudDivisor;
    storeSerialOutputs(out, *m_ctx.record);
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::features::ui

#include "moc_frmLCUOut.cpp"
