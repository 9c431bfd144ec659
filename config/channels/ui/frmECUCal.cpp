/*
 * Edits the scale and offset of a set of calibrated channels, and for the ECU set also a logging
 * flag and a rate, showing one channel at a time. The whole set is loaded into m_set, and the
 * controls are a view of the channel chosen in the list. What the user changes goes into m_set and
 * is marked in m_followed under a key of field and channel, so edits survive switching channels. A
 * save by another program refreshes only unmarked values. OK stores the marked ones in the record
 * and saves the car file.
 */
#include "config/channels/ui/frmECUCal.h"

#include <map>
#include <string>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/channels/ui/car_file_box.h"
#include "platform/core/number_rules.h"
#include "shared/channel_lists.h"
#include "shared/dialog_values.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/form_util.h"

namespace config::channels::ui {

using shared::ui::captionFor;
using shared::ui::namedControl;
using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

// The logging box and the rate list are created for the ECU set only, which is why the other
// methods test for them before use.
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
        // clicked here and activated below come from the user, not from setChecked or
        // setCurrentIndex. These two controls therefore write to m_set at once, while the text
        // boxes wait until they lose focus.
        connect(chkSecure, &QCheckBox::clicked, this, [this](bool on) {
            if (shownChannel() < 0) return;
            const auto n = static_cast<std::size_t>(shownChannel());
            m_set.Flag[n] = on ? 1 : 0;
            m_followed.touch(keyOf(EcuField::Flag, n));
        });
        connect(cboRate, &QComboBox::activated, this, [this](int index) {
            if (shownChannel() < 0) return;
            const auto n = static_cast<std::size_t>(shownChannel());
            m_set.Rate[n] = static_cast<std::int16_t>(index);
            m_followed.touch(keyOf(EcuField::Rate, n));
        });
        const EcuAccess access = ecuAccess(ctx.accessLevel);
        chkSecure->setEnabled(access.EnableLogging);
        cboRate->setVisible(access.RateVisible);
    }
    // Each item carries its channel number as data, and that number indexes m_set. The list
    // depends on the access level, so a position in it must not be taken for the channel number.
    for (const auto& item : ecuChannelItems(*ctx.record, *ctx.car, ctx.accessLevel, kind)) {
        cboChannel->addItem(qs(item.Text), item.Data);
    }
    // With no channel listed there is nothing to show; the boxes stay empty.
    connect(cboChannel, &QComboBox::activated, this, &EcuCalibrationForm::showChannel);
    if (cboChannel->count() > 0) {
        cboChannel->setCurrentIndex(0);
        // setCurrentIndex does not raise activated, so the first channel is shown by a direct
        // call.
        showChannel(0);
    } else {
        txtScale->setEnabled(false);
        txtOffset->setEnabled(false);
    }
    // A box typed in is the user's for the channel it shows.
    for (const auto& [box, field] :
         {std::pair{txtScale, EcuField::Scale}, std::pair{txtOffset, EcuField::Offset}}) {
        // textEdited fires for typing but not for setText, so showing another channel marks
        // nothing. Only the mark is set here; storeBox reads the text later.
        connect(box, &QLineEdit::textEdited, this, [this, f = field] {
            if (shownChannel() >= 0) m_followed.touch(keyOf(f, static_cast<std::size_t>(shownChannel())));
        });
    }
    // This first call hands m_followed the record's text of each value before the user can edit
    // anything.
    followRecord();
    connect(ok, &QPushButton::clicked, this, &EcuCalibrationForm::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    shared::ui::FileFollow::follows(this);
    if (ctx.follow)
        connect(ctx.follow, &shared::ui::FileFollow::followed, this, &EcuCalibrationForm::followRecord);
}

// The number keeps the same field of two channels apart: the scales of channels 3 and 4 have keys
// that differ only in their ending.
std::string EcuCalibrationForm::keyOf(EcuField field, std::size_t n) const {
    return std::string(ecuFieldName(field)) + " " + std::to_string(n);
}

void EcuCalibrationForm::followRecord() {
    const auto now = loadEcuCalibrations(*m_ctx.record, m_set.Kind);
    const int shown = shownChannel();
    // The set's numbers start at 0 while the car's entries are indexed by channel id: number 5 is
    // entry 133 in the ECU set and 229 in the expansion set. An id past the end of the entries
    // gives an empty name.
    const int first = m_set.Kind == EcuSet::Ecu ? 128 : 224;
    for (std::size_t n = 0; n < setSize(); ++n) {
        const auto id = static_cast<std::size_t>(first) + n;
        const std::string channel =
            id < m_ctx.car->Entries.size() ? shared::trimmedName(m_ctx.car->Entries[id]) : std::string();
        for (const EcuField field : kEcuFields) {
            if (m_set.Kind == EcuSet::Expansion && (field == EcuField::Flag || field == EcuField::Rate))
                continue;
            // Taken from the record itself rather than from now, whose values the dialog may have
            // limited.
            const std::string file = ecuValueText(*m_ctx.record, m_set.Kind, field, n);
            if (!m_followed.filled(keyOf(field, n), std::string(ecuFieldName(field)), file, channel))
                continue;
            // Untouched: the window shows the record's value (as the dialog limits it).
            switch (field) {
            case EcuField::Scale: m_set.Scale[n] = now.Scale[n]; break;
            case EcuField::Offset: m_set.Offset[n] = now.Offset[n]; break;
            case EcuField::Flag: m_set.Flag[n] = now.Flag[n]; break;
            case EcuField::Rate: m_set.Rate[n] = now.Rate[n]; break;
            }
            // m_set is refreshed for every channel, but the controls only for the one on show.
            // With an empty list shown is -1 and no control is touched.
            if (shown < 0 || static_cast<std::size_t>(shown) != n) continue;
            switch (field) {
            case EcuField::Scale: txtScale->setText(qs(platform::cstr(m_set.Scale[n]))); break;
            case EcuField::Offset: txtOffset->setText(qs(platform::cstr(m_set.Offset[n]))); break;
            case EcuField::Flag:
                if (chkSecure) chkSecure->setChecked(m_set.Flag[n] != 0);
                break;
            case EcuField::Rate:
                if (cboRate) cboRate->setCurrentIndex(m_set.Rate[n]);
                break;
            }
        }
    }
}

// Moves the typed text into m_set; the record stays as it is until OK.
void EcuCalibrationForm::storeBox(EcuField field) {
    if (shownChannel() < 0) return;
    const auto n = static_cast<std::size_t>(shownChannel());
    // A box the focus passed through keeps the value it shows, to the bit.
    if (!m_followed.touched(keyOf(field, n))) return;
    if (field == EcuField::Scale) m_set.Scale[n] = shared::shownValueOf(ss(txtScale->text()), m_set.Scale[n]);
    if (field == EcuField::Offset)
        m_set.Offset[n] = shared::shownValueOf(ss(txtOffset->text()), m_set.Offset[n]);
}

// Gives the channel number held by the selected item, or -1 with nothing selected. Callers test
// for -1 before the cast to size_t, which would turn it into a huge index.
int EcuCalibrationForm::shownChannel() const {
    return cboChannel->currentIndex() < 0 ? -1 : cboChannel->currentData().toInt();
}

QString EcuCalibrationForm::idLabel() const { return lblID->text(); }

// Overwrites both text boxes from m_set, so text typed for the previous channel must have been
// stored by then; the focus-out handling in eventFilter does that.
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
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtScale) storeBox(EcuField::Scale);
        if (watched == txtOffset) storeBox(EcuField::Offset);
    }
    // The event is passed on after storing, so the box still does its own focus handling.
    return QDialog::eventFilter(watched, event);
}

void EcuCalibrationForm::cmdOK_Click() {
    // Pressing Enter can trigger OK while a text box keeps the focus, so no focus-out has stored
    // its text yet. Storing comes before followNow() so that m_set holds the user's value when the
    // two sides are compared.
    if (txtScale->hasFocus()) storeBox(EcuField::Scale);
    if (txtOffset->hasFocus()) storeBox(EcuField::Offset);
    // The values checked against the car file as it stands; one the user set that another program
    // changed since is asked about, naming both, and No leaves the window open as edited.
    if (m_ctx.follow) m_ctx.follow->followNow();
    std::map<std::string, std::pair<EcuField, std::size_t>> keys;
    for (std::size_t n = 0; n < setSize(); ++n)
        for (const EcuField field : kEcuFields) keys[keyOf(field, n)] = {field, n};
    // The callback gives the window's side of a comparison: the key is turned back into field and
    // channel, and the value is read from m_set, not from the controls, since the channel may not
    // be the one on show.
    const auto changed =
        m_followed.changedMeanwhile(carFileOf(m_ctx), carRecordOf(m_ctx), [&](const std::string& key) {
            const auto at = keys.find(key);
            return at == keys.end() ? std::string()
                                    : ecuValueText(m_set, at->second.first, at->second.second);
        });
    if (!shared::ui::FollowedControls::keepUsersValues(
            changed, m_set.Kind == EcuSet::Ecu ? "ECU Calibration" : "Exp Calibration"))
        return;
    // The callback limits the store to values the user set; the others stay as the record has
    // them.
    storeEcuCalibrations(*m_ctx.record, m_set, [this](EcuField field, std::size_t n) {
        return m_followed.touched(keyOf(field, n));
    });
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::channels::ui

#include "moc_frmECUCal.cpp"
