#include "config/features/ui/frmTelltales.h"
#include "config/features/ui/form_parts.h"

#include <algorithm>
#include <set>
#include <string>

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "config/features/telltales.h"
#include "config/features/ui/threshold_fields.h"
#include "platform/ui/busy_cursor.h"
#include "shared/channel_ids.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::captionFor;
using shared::ui::namedControl;
using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

std::string telltaleRecord(std::size_t k) { return "tell-tale " + std::to_string(k + 1); }

// The name of a tell-tale's channel, which OK derives from the tell-tale: an item of its own, so
// that a rename by another program since the tell-tale was set is asked about.
std::string channelNameKey(std::size_t k) { return telltaleRecord(k) + ": channel name"; }

std::string asStored(std::string name) {
    name.resize(std::min<std::size_t>(name.size(), 32));
    name.erase(name.find_last_not_of(' ') + 1);
    return name;
}

// The values of each tell-tale its editor sets, at the bits each control owns; the bit of a falling
// calibration derives from the channel and is no choice. The enable settings are the loaded
// record's, which the enable dialog sets.
std::vector<ChoiceField> telltaleFields(const shared::CarChannelTable& car) {
    std::vector<ChoiceField> fields;
    for (std::size_t k = 0; k < kTelltaleCount; ++k) {
        const std::string record = telltaleRecord(k);
        const int entry = static_cast<int>(k);
        const auto at = [k](auto& r) -> auto& { return r.Telltales[k]; };
        const auto flags = [at](auto& r) -> auto& { return at(r).Flags; };
        fields.push_back(channelField(record, entry, at, car));
        fields.push_back(rpmLimitField(record, entry, at));
        fields.push_back(bitsField(record, "Type", entry, flags, 1,
                                   [](std::int16_t f) { return (f & 1) != 0 ? "Maximum" : "Minimum"; }));
        fields.push_back(checkBoxField(record, "RPM Qualified", entry, flags, shared::kRpmQualifiedFlag));
        fields.push_back(checkBoxField(record, "Enable Telltale", entry, flags, shared::kEnabledFlag));
    }
    return fields;
}

}  // namespace

frmTelltales::frmTelltales(shared::ui::ChannelContext& ctx, QWidget* parent)
    : EntryListWindow(ctx, parent), m_choices(ctx, telltaleFields(*ctx.car)) {
    setObjectName("frmTelltales");
    setWindowTitle(QString("System Tell-tales (%1)").arg(ctx.currentCar));
    setFixedSize(shared::ui::px(6900), shared::ui::px(4700));
    auto* caption = new QLabel("Tell-tales:", this);
    place(caption, 120, 60, 2000, 240);
    makeList("lvwTell",
             {{"Channel", 1800}, {"Units", 700}, {"Type", 700}, {"Qual", 700}, {"RPM", 800}, {"State", 650}},
             120, 330, 6660, 3600);
    auto* enable = namedControl<QPushButton>(this, "cmdEnable", 120, 4100, 1200, 375);
    enable->setText("Enable");
    auto* ok = namedControl<QPushButton>(this, "cmdOK", 4260, 4100, 1200, 375);
    ok->setText("OK");
    auto* cancel = namedControl<QPushButton>(this, "cmdCancel", 5580, 4100, 1200, 375);
    cancel->setText("Cancel");

    showEnable = [this] {
        frmTellOn dialog(m_ctx, this);
        if (dialog.exec() == QDialog::Accepted) m_enableSet = true;
    };
    m_choices.entrySet = [this](int k) {
        m_choices.controls().touch(channelNameKey(static_cast<std::size_t>(k)));
    };
    m_choices.derivedWords = [this](const std::string& key) {
        for (std::size_t k = 0; k < kTelltaleCount; ++k)
            if (key == channelNameKey(k))
                return asStored(telltaleChannelName(m_choices.shown().Telltales[k], *m_ctx.car));
        return std::string();
    };
    followNames();
    LoadChannelData();
    m_choices.followWith(
        this, [this] { followNames(); }, [this] { LoadChannelData(); });
    connect(enable, &QPushButton::clicked, this, [this] { showEnable(); });
    connect(ok, &QPushButton::clicked, this, &frmTelltales::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<EntryRow> frmTelltales::rows() const {
    return telltaleRows(m_choices.shown().Telltales, *m_ctx.car);
}

void frmTelltales::followNames() {
    for (std::size_t k = 0; k < kTelltaleCount; ++k) {
        const auto& channel = m_ctx.car->Entries[kFirstTelltaleChannel + k];
        m_choices.controls().filled(channelNameKey(k), "channel name", shared::trimmedName(channel),
                                    telltaleRecord(k));
    }
}

void frmTelltales::setInEditor(const std::vector<std::string>& names) {
    m_choices.userSet(telltaleRecord(static_cast<std::size_t>(currentEntry())), names);
}

void frmTelltales::cmdOK_Click() {
    if (!m_choices.askAtOk("System Tell-tales")) return;  // No: the window stays open as edited
    if (!m_choices.anySet() && !m_enableSet) {
        accept();  // nothing set: nothing written
        return;
    }
    std::set<int> entries;
    *m_ctx.record = m_choices.merged(&entries);
    // A tell-tale stored anew takes the direction of its channel's calibration as the file has it.
    for (int k : entries) {
        auto& t = m_ctx.record->Telltales[static_cast<std::size_t>(k)];
        const bool falling = shared::ChannelToUnits(*m_ctx.record, t.ChannelId, 512) >
                             shared::ChannelToUnits(*m_ctx.record, t.ChannelId, 1024);
        t.Flags = static_cast<std::int16_t>((t.Flags & ~2) | (falling ? 2 : 0));
    }
    std::vector<std::int16_t> ids;
    {
        platform::ui::BusyCursor busy;
        ids = UpdateTelltales(*m_ctx.record, *m_ctx.car);
    }
    // Both files or neither: a No or a failure leaves the window open as edited.
    if (!shared::ui::saveDescriptorsAndCarFile(m_ctx, ids)) return;
    accept();
}

frmTellOn::frmTellOn(shared::ui::ChannelContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("frmTellOn");
    setWindowTitle(QString("Tell-tale Enable (%1)").arg(ctx.currentCar));
    setFixedSize(shared::ui::px(6200), shared::ui::px(2700));
    auto* qualify = new QGroupBox("Qualify Conditions", this);
    place(qualify, 120, 60, 3500, 1900);
    auto box = [this, qualify](const char* name, const char* caption, int top, const char* tip) {
        return captionedBox(qualify, this, name, caption, 120, 2200, top, 1100, tip);
    };
    txtRPM = box("txtRPM", "Active if &RPM  > ", 360, "");
    txtSpeed = box("txtSpeed", "OR if &Speed    >", 800, "");
    txtMask = box("txtMask", "&Active after (sec) :", 1240, "Alarm Time Delay");
    auto* reset = new QGroupBox("Reset Criteria", this);
    place(reset, 3740, 60, 2340, 1900);
    optReset = optionButtons<3>(reset, "optReset", {"Every Outing", "Every Lap", "Every Outing && Lap"}, 120,
                                360, 0, 440, 2100);
    auto* ok = namedControl<QPushButton>(this, "cmdOK", 3540, 2160, 1200, 375);
    ok->setText("OK");
    auto* cancel = namedControl<QPushButton>(this, "cmdCancel", 4880, 2160, 1200, 375);
    cancel->setText("Cancel");

    fill();
    m_edited.watch(txtRPM, txtSpeed, txtMask);
    // A box left as it opened keeps the stored value, even one beyond what the box takes.
    for (QLineEdit* e : {txtRPM, txtSpeed, txtMask}) m_edited.leaveRule(e, [this, e] { leaveBox(e); });
    for (QRadioButton* option : optReset) m_edited.watch(option);
    // While it stands, what the user has not set follows another program's save.
    m_edited.followWith(ctx.follow, this, [this] { fill(); });
    connect(ok, &QPushButton::clicked, this, &frmTellOn::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmTellOn::fill() {
    const TelltaleEnableFields f = loadTelltaleEnable(*m_ctx.record);
    txtRPM->setText(qs(*f.Rpm));
    txtSpeed->setText(qs(*f.Speed));
    txtMask->setText(qs(*f.Delay));
    for (QLineEdit* e : {txtRPM, txtSpeed, txtMask}) shared::ui::selectWhole(e);
    optReset[static_cast<std::size_t>(*f.Reset)]->setChecked(true);
}

void frmTellOn::leaveBox(QLineEdit* box) {
    const TelltaleBox which = box == txtRPM     ? TelltaleBox::Rpm
                              : box == txtSpeed ? TelltaleBox::Speed
                                                : TelltaleBox::Delay;
    box->setText(qs(telltaleEnableOnLeave(which, ss(box->text()))));
}

void frmTellOn::cmdOK_Click() {
    TelltaleEnableFields f;
    f.Rpm = m_edited.text(txtRPM);
    f.Speed = m_edited.text(txtSpeed);
    f.Delay = m_edited.text(txtMask);
    f.Reset = m_edited.option(optReset);
    if (!editorAsksAtOk(m_edited, m_ctx, "Tell-tale Enable")) return;  // No: it stays open as edited
    // Into the loaded record, which keeps them unsaved until the car file is next saved; it still
    // follows another program's save of every other value.
    storeTelltaleEnable(*m_ctx.record, f);
    accept();
}

}  // namespace config::features::ui

#include "moc_frmTelltales.cpp"
