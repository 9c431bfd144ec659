/*
 * Edits the loaded car's record in a fixed-size dialog. The constructor builds the boxes, fills
 * them from the record and then hands them to m_followed, which keeps track of what the user
 * edited and calls fill() again when the followed files change. OK lays the edited boxes over the
 * record's present values, stores the result in the record and saves the car file. Cancel only
 * rejects the dialog, so the record stays as it was.
 */
#include "config/mainwindow/ui/frmTrackData.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/mainwindow/track_data.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmCfgTree.h"

namespace config {

using shared::ui::place;
using shared::ui::px;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// Places a caption and its edit box on one row of the group box; the label sits 30 units lower
// than the box. A maxLength of 0 keeps QLineEdit's own limit, as the length and beacon mask boxes
// do.
QLineEdit* box(QWidget* parent, const char* name, const char* caption, int top, int maxLength) {
    auto* label = new QLabel(caption, parent);
    place(label, 120, top + 30, 1900, 255);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    place(edit, 2040, top, 3600, 315);
    // The buddy is what the caption's & letter moves the focus to; the constructor also finds the
    // length label through it.
    label->setBuddy(edit);
    return edit;
}

}  // namespace

frmTrackData::frmTrackData(frmMDIForm& main, QWidget* parent) : QDialog(parent), m_main(main) {
    setObjectName("frmTrackData");
    setWindowTitle(QStringLiteral("Outing Data (%1)").arg(m_main.currentCar()));
    setFixedSize(px(7500), px(4800));

    auto* driver = new QGroupBox("&Driver", this);
    place(driver, 120, 60, 5880, 1140);
    txtDriver = box(driver, "txtDriver", "&Driver :", 300, 16);
    txtCar = box(driver, "txtCar", "&Car Name :", 720, 8);

    auto* comments = new QGroupBox("Comments", this);
    place(comments, 120, 1260, 5880, 1140);
    txtComment[0] = box(comments, "txtComment_0", "Line 1:", 300, 32);
    txtComment[1] = box(comments, "txtComment_1", "Line 2:", 720, 32);

    auto* track = new QGroupBox("Track", this);
    place(track, 120, 2460, 5880, 1560);
    txtName = box(track, "txtName", "&Name :", 300, 16);
    txtLength = box(track, "txtLength", "&Track Length (mile) :", 720, 0);
    txtMask = box(track, "txtMask", "&Beacon Mask (sec)", 1140, 0);
    // box() returns only the edit, so the label is looked up by its buddy. This has to come before
    // fill(), which writes to lblLength.
    for (auto* label : track->findChildren<QLabel*>()) {
        if (label->buddy() == txtLength) lblLength = label;
    }
    lblLength->setObjectName("lblLength");

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 6180, 180, 1095, 360);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    // Keeps Enter with OK: an auto-default Cancel would take it over while it has the focus.
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 6180, 660, 1095, 360);
    connect(cmdOK, &QPushButton::clicked, this, &frmTrackData::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    fill();
    for (QLineEdit* edit : {txtDriver, txtCar, txtComment[0], txtComment[1], txtName, txtLength, txtMask})
        shared::ui::selectWhole(edit);
    m_followed.watch(txtDriver, txtCar, txtComment[0], txtComment[1], txtName, txtLength, txtMask);
    // The limits apply to a box the user typed in: one focus passed through keeps the stored value.
    m_followed.leaveRule(txtLength, [this] { txtLength_LostFocus(); });
    m_followed.leaveRule(txtMask, [this] { txtMask_LostFocus(); });
    m_followed.followWith(&m_main.fileFollow(), this, [this] { fill(); });
}

void frmTrackData::fill() {
    const auto& record = m_main.carStore().record();
    const TrackDataTexts t = loadTrackData(record);
    txtDriver->setText(qs(t.driver));
    txtCar->setText(qs(t.carName));
    txtComment[0]->setText(qs(t.comment1));
    txtComment[1]->setText(qs(t.comment2));
    txtName->setText(qs(t.trackName));
    txtLength->setText(qs(t.length));
    txtMask->setText(qs(t.mask));
    // The caption depends on the record, so it is replaced along with the values. The added &
    // makes its first letter the shortcut.
    lblLength->setText("&" + qs(lengthLabel(record)) + " :");
}

void frmTrackData::txtLength_LostFocus() {
    // The record goes along with the typed text because the outcome depends on both.
    txtLength->setText(qs(lengthAfterEdit(ss(txtLength->text()), m_main.carStore().record())));
}

void frmTrackData::txtMask_LostFocus() { txtMask->setText(qs(maskAfterEdit(ss(txtMask->text())))); }

void frmTrackData::cmdOK_Click() {
    auto& store = m_main.carStore();
    if (!m_followed.askAtOk(&m_main.fileFollow(), store.currentCarFilePath().string(), store.setupName(),
                            "Outing Data"))
        return;  // No: nothing is written, and the window stays open as edited
    // A box the user did not edit stands for the record's value as it is: it is given as filled.
    const TrackDataTexts filled = loadTrackData(store.record());
    // text(edit) holds a value only for an edited box. If only the driver was changed, t.driver
    // comes from txtDriver and the other six fields from filled.
    const auto take = [this](QLineEdit* edit, const std::string& file) {
        return m_followed.text(edit).value_or(file);
    };
    TrackDataTexts t;
    t.driver = take(txtDriver, filled.driver);
    t.carName = take(txtCar, filled.carName);
    t.comment1 = take(txtComment[0], filled.comment1);
    t.comment2 = take(txtComment[1], filled.comment2);
    t.trackName = take(txtName, filled.trackName);
    t.length = take(txtLength, filled.length);
    t.mask = take(txtMask, filled.mask);
    // The record in memory is changed first, because SaveCarFile takes no values of its own. The
    // tree is reloaded only after a successful save.
    storeTrackData(store.record(), t);
    if (!m_main.SaveCarFile()) return;  // not saved: the window stays open as edited
    m_main.carTree()->LoadCarData();
    accept();
}

}  // namespace config

#include "moc_frmTrackData.cpp"
