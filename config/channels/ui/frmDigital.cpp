#include "config/channels/ui/frmDigital.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"

namespace config::channels::ui {

using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::msgBox;
using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

DigitalInputsForm::DigitalInputsForm(bool eightInputs, shared::ui::ChannelContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_specs(digitalRowLayouts(eightInputs)) {
    setObjectName(eightInputs ? "frmDigital4" : "frmDigital");
    setWindowTitle(QString("Digital Inputs (%1)").arg(ctx.currentCar));
    const int n = static_cast<int>(m_specs.size());
    setFixedSize(shared::ui::px(9400), shared::ui::px(1500 + 420 * n));
    auto* frame = new QGroupBox("Digitals", this);
    place(frame, 120, 60, 9160, 700 + 420 * n);
    const bool metric = (ctx.record->UnitsFlags & 1) != 0;
    auto heading = [frame](const QString& text, int left, int width) {
        auto* l = new QLabel(text, frame);
        place(l, left, 240, width, 240);
        return l;
    };
    heading("Name :", 720, 2400);
    heading("Input Type :", 3200, 1800);
    heading("Teeth :", 5100, 900);
    lblCirc = heading(qs(config::channels::diameterHeading(metric)), 6100, 1300);
    lblCirc->setObjectName("lblCirc");
    heading("Trigger Edge :", 7500, 1500);
    for (int r = 0; r < n; ++r) {
        const auto& layout = m_specs[static_cast<std::size_t>(r)];
        const int top = 540 + 420 * r;
        auto* label = new QLabel(qs(digitalRowLabel(layout)), frame);
        place(label, 120, top, 600, 300);
        auto* name = new QLineEdit(frame);
        name->setObjectName(QString("txtName(%1)").arg(r));
        place(name, 720, top, 2400, 315);
        auto* type = new QComboBox(frame);
        type->setObjectName(QString("cboType(%1)").arg(r));
        place(type, 3200, top, 1800, 315);
        for (auto item : digitalTypeItems(layout)) type->addItem(qs(item));
        auto* teeth = new QLineEdit(frame);
        teeth->setObjectName(QString("txtTeeth(%1)").arg(r));
        place(teeth, 5100, top, 900, 315);
        auto* circ = new QLineEdit(frame);
        circ->setObjectName(QString("txtCirc(%1)").arg(r));
        place(circ, 6100, top, 1300, 315);
        auto* trig = new QComboBox(frame);
        trig->setObjectName(QString("cboTrig(%1)").arg(r));
        trig->addItems({"Rising", "Falling"});
        place(trig, 7500, top, 1500, 315);
        teeth->installEventFilter(this);
        circ->installEventFilter(this);
        txtName.push_back(name);
        cboType.push_back(type);
        txtTeeth.push_back(teeth);
        txtCirc.push_back(circ);
        cboTrig.push_back(trig);
    }
    const int buttonsTop = 900 + 420 * n;
    cmdSysSpeed = new QPushButton("System Speed", this);
    cmdSysSpeed->setObjectName("cmdSysSpeed");
    place(cmdSysSpeed, 120, buttonsTop, 1600, 375);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    place(ok, 6760, buttonsTop, 1200, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("CmdCancel");
    place(cancel, 8080, buttonsTop, 1200, 375);

    for (int r = 0; r < n; ++r) {
        const DigitalRow row = loadDigitalRow(m_specs[static_cast<std::size_t>(r)], *ctx.record, *ctx.car);
        txtName[static_cast<std::size_t>(r)]->setText(qs(row.Name));
        cboType[static_cast<std::size_t>(r)]->setCurrentIndex(row.TypeItem);
        txtTeeth[static_cast<std::size_t>(r)]->setText(qs(row.Teeth));
        txtCirc[static_cast<std::size_t>(r)]->setText(qs(row.Diameter));
        cboTrig[static_cast<std::size_t>(r)]->setCurrentIndex(row.TriggerItem);
        typeChosen(r);
        connect(cboType[static_cast<std::size_t>(r)], &QComboBox::currentIndexChanged, this,
                [this, r] { typeChosen(r); });
    }
    m_opened = rows();

    systemSpeed = [this] {
        frmSysSpeed dialog(m_ctx, this);
        dialog.exec();
    };
    connect(cmdSysSpeed, &QPushButton::clicked, this, [this] { systemSpeed(); });
    connect(ok, &QPushButton::clicked, this, &DigitalInputsForm::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString DigitalInputsForm::diameterHeading() const { return lblCirc->text(); }

void DigitalInputsForm::typeChosen(int row) {
    const auto r = static_cast<std::size_t>(row);
    const DigitalBoxes boxes =
        digitalBoxes(m_specs[r], static_cast<std::int16_t>(cboType[r]->currentIndex()));
    txtTeeth[r]->setVisible(boxes.Teeth);
    txtCirc[r]->setVisible(boxes.Diameter);
    cmdSysSpeed->setEnabled(systemSpeedButtonEnabled(m_specs, rows()));
}

std::vector<DigitalRow> DigitalInputsForm::rows() const {
    std::vector<DigitalRow> out;
    for (std::size_t r = 0; r < m_specs.size() && r < cboType.size(); ++r) {
        DigitalRow row;
        row.Name = ss(txtName[r]->text());
        row.TypeItem = static_cast<std::int16_t>(cboType[r]->currentIndex());
        row.Teeth = ss(txtTeeth[r]->text());
        row.Diameter = ss(txtCirc[r]->text());
        row.TriggerItem = static_cast<std::int16_t>(cboTrig[r]->currentIndex());
        out.push_back(std::move(row));
    }
    return out;
}

void DigitalInputsForm::leaveTeeth(int row) {
    const auto r = static_cast<std::size_t>(row);
    const auto stored = m_ctx.record->DigitalChannels[static_cast<std::size_t>(m_specs[r].Record)].Teeth;
    const TeethEntry e = teethOnLeave(ss(txtTeeth[r]->text()), stored);
    txtTeeth[r]->setText(qs(e.Text));
    if (e.Refused) msgBox(qs(kTeethLimitText), Buttons::OkOnly, Icon::Exclamation, qs(kDigitalTitle));
}

void DigitalInputsForm::leaveDiameter(int row) {
    const auto r = static_cast<std::size_t>(row);
    txtCirc[r]->setText(qs(diameterOnLeave(ss(txtCirc[r]->text()))));
}

bool DigitalInputsForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        for (std::size_t r = 0; r < txtTeeth.size(); ++r) {
            if (watched == txtTeeth[r]) leaveTeeth(static_cast<int>(r));
            if (watched == txtCirc[r]) leaveDiameter(static_cast<int>(r));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DigitalInputsForm::cmdOK_Click() {
    const auto current = rows();
    DigitalRefusal refusal;
    if (!checkDigitalRows(m_specs, current, refusal)) {
        msgBox(qs(refusal.Text), Buttons::OkOnly, Icon::Exclamation, qs(refusal.Title));
        return;
    }
    storeDigitalRows(m_specs, current, m_opened, *m_ctx.record, *m_ctx.car);
    std::vector<std::int16_t> ids;
    for (const auto& layout : m_specs) ids.push_back(layout.ChannelId);
    // Both files or neither: a No or a failure leaves the window open as edited.
    if (!shared::ui::saveDescriptorsAndCarFile(m_ctx, ids)) return;
    accept();
}

frmSysSpeed::frmSysSpeed(shared::ui::ChannelContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("frmSysSpeed");
    setWindowTitle("System Speed");
    setFixedSize(shared::ui::px(6200), shared::ui::px(3600));
    auto* inputs = new QGroupBox("Active Inputs", this);
    place(inputs, 120, 60, 3600, 2200);
    auto* mode = new QGroupBox("Mode", this);
    place(mode, 3840, 60, 2200, 1800);
    m_fields = loadSystemSpeed(*ctx.record, *ctx.car, ctx.accessLevel);
    // Box 7 stands above box 6.
    const int rowOf[8] = {0, 1, 2, 3, 4, 5, 7, 6};
    for (int k = 0; k < 8; ++k) {
        auto* box = new QCheckBox(qs(m_fields.Captions[static_cast<std::size_t>(k)]), inputs);
        box->setObjectName(QString("chkSpeed(%1)").arg(k));
        place(box, 120 + (rowOf[k] / 4) * 1740, 300 + (rowOf[k] % 4) * 420, 1700, 300);
        box->setEnabled(k < 4);
        if (k < 4) box->setChecked(m_fields.Inputs[static_cast<std::size_t>(k)]);
        chkSpeed[static_cast<std::size_t>(k)] = box;
    }
    const char* modes[4] = {"Minimum", "Maximum", "Average", "ECU Channel"};
    for (int m = 0; m < 4; ++m) {
        auto* b = new QRadioButton(modes[m], mode);
        b->setObjectName(QString("optSpeed(%1)").arg(m));
        place(b, 120, 300 + m * 360, 1900, 300);
        optSpeed[static_cast<std::size_t>(m)] = b;
    }
    optSpeed[static_cast<std::size_t>(m_fields.Mode)]->setChecked(true);
    auto* el = new QLabel("&System Speed:", this);
    place(el, 120, 2400, 2000, 240);
    cboECU = new QComboBox(this);
    cboECU->setObjectName("cboECU");
    place(cboECU, 120, 2660, 3600, 315);
    el->setBuddy(cboECU);
    for (const auto& item : m_fields.EcuItems) cboECU->addItem(qs(item.Text), item.Data);
    cboECU->setCurrentIndex(m_fields.EcuItem);
    cboECU->setEnabled(m_fields.EcuListEnabled);
    for (auto* b : optSpeed) {
        connect(b, &QRadioButton::toggled, this,
                [this] { cboECU->setEnabled(ecuListEnabled(m_fields, selectedMode())); });
    }
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    place(ok, 3840, 2100, 1000, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 4960, 2100, 1000, 375);
    connect(ok, &QPushButton::clicked, this, &frmSysSpeed::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::int16_t frmSysSpeed::selectedMode() const {
    for (int m = 0; m < 4; ++m) {
        if (optSpeed[static_cast<std::size_t>(m)]->isChecked()) return static_cast<std::int16_t>(m);
    }
    return 2;
}

void frmSysSpeed::cmdOK_Click() {
    for (int k = 0; k < 4; ++k)
        m_fields.Inputs[static_cast<std::size_t>(k)] = chkSpeed[static_cast<std::size_t>(k)]->isChecked();
    m_fields.Mode = selectedMode();
    m_fields.EcuItem = cboECU->currentIndex();
    storeSystemSpeed(*m_ctx.record, m_fields);
    m_accepted = true;
    accept();
}

}  // namespace config::channels::ui

#include "moc_frmDigital.cpp"
