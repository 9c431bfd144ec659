#include "config/channels/ui/frmECUCal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/core/number_rules.h"
#include "shared/dialog_values.h"
#include "shared/ui/form_util.h"

namespace config::channels::ui {

using shared::ui::captionFor;
using shared::ui::namedControl;
using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

EcuCalibrationForm::EcuCalibrationForm(EcuSet kind, shared::ui::ChannelContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_set(loadEcuCalibrations(*ctx.record, kind)) {
    const bool ecu = kind == EcuSet::Ecu;
    setObjectName(ecu ? "frmECUCal" : "frmExpCal");
    setWindowTitle(qs(ecuCaption(kind, ctx.currentCar)));
    setFixedSize(shared::ui::px(3900), shared::ui::px(ecu ? 3300 : 2415));
    cboChannel = namedControl<QComboBox>(this, "cboChannel", 120, 300, 3660, 315);
    captionFor(cboChannel, "&Channel :", 120, 60, 1500, 240);
    lblID = new QLabel(this);
    lblID->setObjectName("lblID");
    place(lblID, 120, 660, 1800, 240);
    auto* frame = new QGroupBox("Calibration", this);
    place(frame, 120, 900, 2400, 1100);
    txtScale = namedControl<QLineEdit>(frame, "txtScale", 900, 300, 1380, 285);
    txtScale->setToolTip("Channel Scale");
    captionFor(txtScale, "&Scale :", 120, 300, 800, 285);
    txtOffset = namedControl<QLineEdit>(frame, "txtOffset", 900, 680, 1380, 285);
    txtOffset->setToolTip("Channel Offset");
    captionFor(txtOffset, "&Offset :", 120, 680, 800, 285);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    place(ok, 2640, 960, 1140, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 2640, 1440, 1140, 375);
    txtScale->installEventFilter(this);
    txtOffset->installEventFilter(this);
    if (ecu) {
        chkSecure = new QCheckBox("&Enable logging", this);
        chkSecure->setObjectName("chkSecure");
        chkSecure->setEnabled(false);
        place(chkSecure, 120, 2100, 2400, 300);
        cboRate = new QComboBox(this);
        cboRate->setObjectName("cboRate");
        cboRate->hide();
        place(cboRate, 120, 2500, 2400, 315);
        for (auto r : kEcuRateItems) cboRate->addItem(qs(r));
        chkSecure->installEventFilter(this);
        connect(cboRate, &QComboBox::activated, this, [this](int index) {
            if (shownChannel() >= 0)
                m_set.Rate[static_cast<std::size_t>(shownChannel())] = static_cast<std::int16_t>(index);
        });
        const EcuAccess access = ecuAccess(ctx.accessLevel);
        chkSecure->setEnabled(access.EnableLogging);
        cboRate->setVisible(access.RateVisible);
    }
    for (const auto& item : ecuChannelItems(*ctx.record, *ctx.car, ctx.accessLevel, kind)) {
        cboChannel->addItem(qs(item.Text), item.Data);
    }
    // With no channel listed there is nothing to show; the boxes stay empty.
    connect(cboChannel, &QComboBox::activated, this, &EcuCalibrationForm::showChannel);
    if (cboChannel->count() > 0) {
        cboChannel->setCurrentIndex(0);
        showChannel(0);
    } else {
        txtScale->setEnabled(false);
        txtOffset->setEnabled(false);
    }
    connect(ok, &QPushButton::clicked, this, &EcuCalibrationForm::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int EcuCalibrationForm::shownChannel() const {
    return cboChannel->currentIndex() < 0 ? -1 : cboChannel->currentData().toInt();
}

QString EcuCalibrationForm::idLabel() const { return lblID->text(); }

void EcuCalibrationForm::showChannel(int item) {
    if (item < 0 || item >= cboChannel->count()) return;
    const auto n = static_cast<std::size_t>(cboChannel->itemData(item).toInt());
    lblID->setText(qs(ecuIdLabel(m_set.Kind, static_cast<std::int16_t>(n))));
    txtScale->setText(qs(platform::cstr(m_set.Scale[n])));
    txtOffset->setText(qs(platform::cstr(m_set.Offset[n])));
    shared::ui::selectWhole(txtScale);
    shared::ui::selectWhole(txtOffset);
    if (chkSecure) {
        chkSecure->setChecked(m_set.Flag[n] != 0);
        cboRate->setCurrentIndex(m_set.Rate[n]);
    }
}

bool EcuCalibrationForm::eventFilter(QObject* watched, QEvent* event) {
    // Leaving a box stores it for the channel selected while it was edited.
    if (event->type() == QEvent::FocusOut && shownChannel() >= 0) {
        const auto n = static_cast<std::size_t>(shownChannel());
        if (watched == txtScale) m_set.Scale[n] = shared::shownValueOf(ss(txtScale->text()), m_set.Scale[n]);
        if (watched == txtOffset)
            m_set.Offset[n] = shared::shownValueOf(ss(txtOffset->text()), m_set.Offset[n]);
        if (chkSecure && watched == chkSecure) m_set.Flag[n] = chkSecure->isChecked() ? 1 : 0;
    }
    return QDialog::eventFilter(watched, event);
}

void EcuCalibrationForm::cmdOK_Click() {
    if (shownChannel() >= 0) {
        const auto n = static_cast<std::size_t>(shownChannel());
        if (txtScale->hasFocus()) m_set.Scale[n] = shared::shownValueOf(ss(txtScale->text()), m_set.Scale[n]);
        if (txtOffset->hasFocus())
            m_set.Offset[n] = shared::shownValueOf(ss(txtOffset->text()), m_set.Offset[n]);
        if (chkSecure && chkSecure->hasFocus()) m_set.Flag[n] = chkSecure->isChecked() ? 1 : 0;
    }
    storeEcuCalibrations(*m_ctx.record, m_set);
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::channels::ui

#include "moc_frmECUCal.cpp"
