#include "config/mainwindow/ui/frmTrackData.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/mainwindow/track_data.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmCfgTree.h"

namespace config {

using shared::ui::place;
using shared::ui::px;
using shared::ui::qs;
using shared::ui::ss;

namespace {

QLineEdit* box(QWidget* parent, const char* name, const char* caption, int top, int maxLength,
               const std::string& text) {
    auto* label = new QLabel(caption, parent);
    place(label, 120, top + 30, 1900, 255);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    edit->setText(qs(text));
    shared::ui::selectWhole(edit);
    place(edit, 2040, top, 3600, 315);
    label->setBuddy(edit);
    return edit;
}

}  // namespace

frmTrackData::frmTrackData(frmMDIForm& main, QWidget* parent) : QDialog(parent), m_main(main) {
    setObjectName("frmTrackData");
    setWindowTitle(QStringLiteral("Outing Data (%1)").arg(m_main.currentCar()));
    setFixedSize(px(7500), px(4800));
    const auto& record = m_main.carStore().record();
    const TrackDataTexts t = loadTrackData(record);

    auto* driver = new QGroupBox("&Driver", this);
    place(driver, 120, 60, 5880, 1140);
    txtDriver = box(driver, "txtDriver", "&Driver :", 300, 16, t.driver);
    txtCar = box(driver, "txtCar", "&Car Name :", 720, 8, t.carName);

    auto* comments = new QGroupBox("Comments", this);
    place(comments, 120, 1260, 5880, 1140);
    txtComment[0] = box(comments, "txtComment_0", "Line 1:", 300, 32, t.comment1);
    txtComment[1] = box(comments, "txtComment_1", "Line 2:", 720, 32, t.comment2);

    auto* track = new QGroupBox("Track", this);
    place(track, 120, 2460, 5880, 1560);
    txtName = box(track, "txtName", "&Name :", 300, 16, t.trackName);
    txtLength = box(track, "txtLength", "&Track Length (mile) :", 720, 0, t.length);
    txtMask = box(track, "txtMask", "&Beacon Mask (sec)", 1140, 0, t.mask);
    for (auto* label : track->findChildren<QLabel*>()) {
        if (label->buddy() == txtLength) lblLength = label;
    }
    lblLength->setObjectName("lblLength");
    lblLength->setText("&" + qs(lengthLabel(record)) + " :");
    txtLength->installEventFilter(this);
    txtMask->installEventFilter(this);

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 6180, 180, 1095, 360);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 6180, 660, 1095, 360);
    connect(cmdOK, &QPushButton::clicked, this, &frmTrackData::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmTrackData::txtLength_LostFocus() {
    txtLength->setText(qs(lengthAfterEdit(ss(txtLength->text()), m_main.carStore().record())));
}

void frmTrackData::txtMask_LostFocus() { txtMask->setText(qs(maskAfterEdit(ss(txtMask->text())))); }

bool frmTrackData::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        if (watched == txtLength) txtLength_LostFocus();
        if (watched == txtMask) txtMask_LostFocus();
    }
    return QDialog::eventFilter(watched, event);
}

void frmTrackData::cmdOK_Click() {
    TrackDataTexts t;
    t.driver = ss(txtDriver->text());
    t.carName = ss(txtCar->text());
    t.comment1 = ss(txtComment[0]->text());
    t.comment2 = ss(txtComment[1]->text());
    t.trackName = ss(txtName->text());
    t.length = ss(txtLength->text());
    t.mask = ss(txtMask->text());
    storeTrackData(m_main.carStore().record(), t);
    if (!m_main.SaveCarFile()) return;  // not saved: the window stays open as edited
    m_main.carTree()->LoadCarData();
    accept();
}

}  // namespace config

#include "moc_frmTrackData.cpp"
