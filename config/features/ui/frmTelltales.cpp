#include "config/features/ui/frmTelltales.h"
#include "config/features/ui/form_parts.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "config/features/telltales.h"
#include "platform/ui/busy_cursor.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::captionFor;
using shared::ui::namedControl;
using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

frmTelltales::frmTelltales(shared::ui::ChannelContext& ctx, QWidget* parent)
    : EntryListWindow(ctx, parent), m_telltales(ctx.record->Telltales) {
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
        dialog.exec();
    };
    LoadChannelData();
    connect(enable, &QPushButton::clicked, this, [this] { showEnable(); });
    connect(ok, &QPushButton::clicked, this, &frmTelltales::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::vector<EntryRow> frmTelltales::rows() const { return telltaleRows(m_telltales, *m_ctx.car); }

void frmTelltales::cmdOK_Click() {
    m_ctx.record->Telltales = m_telltales;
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

    const TelltaleEnableFields f = loadTelltaleEnable(*ctx.record);
    txtRPM->setText(qs(*f.Rpm));
    txtSpeed->setText(qs(*f.Speed));
    txtMask->setText(qs(*f.Delay));
    for (QLineEdit* e : {txtRPM, txtSpeed, txtMask}) shared::ui::selectWhole(e);
    optReset[static_cast<std::size_t>(*f.Reset)]->setChecked(true);
    m_edited.watch(txtRPM, txtSpeed, txtMask);
    for (QRadioButton* option : optReset) m_edited.watch(option);
    connect(ok, &QPushButton::clicked, this, &frmTellOn::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmTellOn::leaveBox(QLineEdit* box) {
    // A box left as it opened keeps the stored value, even one beyond what the box takes.
    if (!m_edited.edited(box)) return;
    const TelltaleBox which = box == txtRPM     ? TelltaleBox::Rpm
                              : box == txtSpeed ? TelltaleBox::Speed
                                                : TelltaleBox::Delay;
    box->setText(qs(telltaleEnableOnLeave(which, ss(box->text()))));
}

bool frmTellOn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && (watched == txtRPM || watched == txtSpeed || watched == txtMask))
        leaveBox(static_cast<QLineEdit*>(watched));
    return QDialog::eventFilter(watched, event);
}

void frmTellOn::cmdOK_Click() {
    // The box being edited is left first, so its limits apply before it is read.
    for (QLineEdit* e : {txtRPM, txtSpeed, txtMask}) {
        if (e->hasFocus()) leaveBox(e);
    }
    TelltaleEnableFields f;
    f.Rpm = m_edited.text(txtRPM);
    f.Speed = m_edited.text(txtSpeed);
    f.Delay = m_edited.text(txtMask);
    f.Reset = m_edited.option(optReset);
    storeTelltaleEnable(*m_ctx.record, f);
    accept();
}

}  // namespace config::features::ui

#include "moc_frmTelltales.cpp"
