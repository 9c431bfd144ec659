/*
 * Edits a car's digital inputs, one row per entry of m_specs, and in a second dialog the way the
 * system speed is formed. Both windows fill their controls from the record and car of the shared
 * context and refill them when its follower reports a save. The m_followed sets know which values
 * the user has set, which decides what OK stores. OK brings the copies up to date, asks about
 * values changed on both sides, then stores; the digital form goes on to save the files, the speed
 * dialog does not.
 */
#include "config/channels/ui/frmDigital.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <string_view>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "config/channels/ui/car_file_box.h"
#include "platform/ui/message_box.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/form_util.h"

namespace config::channels::ui {

using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::msgBox;
using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// The system speed mode, held outside a control: four options, one of them the user's once clicked.
constexpr std::string_view kModeKey = "mode";
// A number outside 0 to 3 takes the nearest end: -1 reads "Minimum", 9 reads "ECU Channel". The
// order matches the option buttons of frmSysSpeed, whose index is the mode number.
std::string modeName(std::int16_t mode) {
    static const char* const names[4] = {"Minimum", "Maximum", "Average", "ECU Channel"};
    return names[std::clamp<int>(mode, 0, 3)];
}

}  // namespace

// Creates the controls, fills them, then connects them. The typeChosen calls that end fillInputs
// need every row and the System Speed button to exist, and filling before connecting keeps
// half-filled rows from reaching typeChosen. Only a reference to ctx is kept, so ctx must outlive
// the window.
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

    fillNames();
    fillInputs();
    for (int r = 0; r < n; ++r) {
        const auto k = static_cast<std::size_t>(r);
        shared::ui::selectWhole(txtTeeth[k]);
        shared::ui::selectWhole(txtCirc[k]);
        connect(cboType[k], &QComboBox::currentIndexChanged, this, [this, r] { typeChosen(r); });
        // boxWords() builds the same keys again, so a suffix changed here must change there too.
        // For channel 12 the teeth box is watched as "ID12 teeth".
        const std::string input = "ID" + std::to_string(m_specs[k].ChannelId);
        m_followedNames.watch(txtName[k], input + " name");
        m_followedInputs.watch(cboType[k], input + " type");
        m_followedInputs.watch(txtTeeth[k], input + " teeth");
        m_followedInputs.watch(txtCirc[k], input + " tyre diameter");
        m_followedInputs.watch(cboTrig[k], input + " trigger edge");
        // A box left as it shows the stored value keeps it.
        m_followedInputs.leaveRule(txtTeeth[k], [this, r] { leaveTeeth(r); });
        m_followedInputs.leaveRule(txtCirc[k], [this, r] { leaveDiameter(r); });
    }
    shared::ui::FileFollow::follows(this);
    if (ctx.follow)
        connect(ctx.follow, &shared::ui::FileFollow::followed, this, &DigitalInputsForm::followRows);

    // The default runs the dialog modally on the same context, so both windows work on one record.
    // The button calls through this member at click time, so a function assigned later takes its
    // place.
    systemSpeed = [this] {
        frmSysSpeed dialog(m_ctx, this);
        dialog.exec();
    };
    connect(cmdSysSpeed, &QPushButton::clicked, this, [this] { systemSpeed(); });
    connect(ok, &QPushButton::clicked, this, &DigitalInputsForm::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString DigitalInputsForm::diameterHeading() const { return lblCirc->text(); }

void DigitalInputsForm::fillNames() {
    for (std::size_t r = 0; r < m_specs.size(); ++r)
        txtName[r]->setText(qs(loadDigitalRow(m_specs[r], *m_ctx.record, *m_ctx.car).Name));
}

// The closing loop waits until all rows are filled, because typeChosen judges the System Speed
// button on every row, not just its own.
void DigitalInputsForm::fillInputs() {
    for (std::size_t r = 0; r < m_specs.size(); ++r) {
        const DigitalRow row = loadDigitalRow(m_specs[r], *m_ctx.record, *m_ctx.car);
        cboType[r]->setCurrentIndex(row.TypeItem);
        txtTeeth[r]->setText(qs(row.Teeth));
        txtCirc[r]->setText(qs(row.Diameter));
        cboTrig[r]->setCurrentIndex(row.TriggerItem);
    }
    for (std::size_t r = 0; r < m_specs.size(); ++r) typeChosen(static_cast<int>(r));
}

// Each fill function runs under the set that watches its controls. The last loop makes the visible
// boxes and the button match the types the lists finally show, refilled or kept.
void DigitalInputsForm::followRows() {
    m_followedNames.refill([this] { fillNames(); });
    m_followedInputs.refill([this] { fillInputs(); });
    for (std::size_t r = 0; r < m_specs.size(); ++r) typeChosen(static_cast<int>(r));
}

// Hides boxes without clearing them: text in a hidden teeth or diameter box stays and is still
// read by rows().
void DigitalInputsForm::typeChosen(int row) {
    const auto r = static_cast<std::size_t>(row);
    const DigitalBoxes boxes =
        digitalBoxes(m_specs[r], static_cast<std::int16_t>(cboType[r]->currentIndex()));
    txtTeeth[r]->setVisible(boxes.Teeth);
    txtCirc[r]->setVisible(boxes.Diameter);
    cmdSysSpeed->setEnabled(systemSpeedButtonEnabled(m_specs, rows()));
}

// Takes the controls as they stand, unchecked and in m_specs order, so index r means the same
// input here, in edits() and in the layouts. A list with nothing selected gives -1.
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

// Runs parallel to rows() and tells storeDigitalRows which values the user set. The braces fill
// DigitalEdits by position, so this order must stay that of its fields.
std::vector<DigitalEdits> DigitalInputsForm::edits() const {
    std::vector<DigitalEdits> out;
    for (std::size_t r = 0; r < m_specs.size() && r < cboType.size(); ++r) {
        out.push_back({m_followedNames.touched(txtName[r]), m_followedInputs.touched(cboType[r]),
                       m_followedInputs.touched(txtTeeth[r]), m_followedInputs.touched(txtCirc[r]),
                       m_followedInputs.touched(cboTrig[r])});
    }
    return out;
}

// Run only for a box the user edited: focus passing through one rewrites nothing.
void DigitalInputsForm::leaveTeeth(int row) {
    const auto r = static_cast<std::size_t>(row);
    const auto stored = m_ctx.record->DigitalChannels[static_cast<std::size_t>(m_specs[r].Record)].Teeth;
    const TeethEntry e = teethOnLeave(ss(txtTeeth[r]->text()), stored);
    txtTeeth[r]->setText(qs(e.Text));
    if (e.Refused) msgBox(qs(kTeethLimitText), Buttons::OkOnly, Icon::Exclamation, qs(kDigitalTitle));
}

// Works on the text alone: unlike the teeth rule, it passes no stored value and shows no message.
void DigitalInputsForm::leaveDiameter(int row) {
    const auto r = static_cast<std::size_t>(row);
    txtCirc[r]->setText(qs(diameterOnLeave(ss(txtCirc[r]->text()))));
}

// Turns each watch key into the record and field a message shows. With "Wheel  " in the name box
// of channel 12, "ID12 teeth" leads to "Wheel" and "teeth"; only trailing spaces are cut.
std::map<std::string, std::pair<std::string, std::string>> DigitalInputsForm::boxWords() const {
    std::map<std::string, std::pair<std::string, std::string>> words;
    for (std::size_t r = 0; r < m_specs.size(); ++r) {
        const std::string input = "ID" + std::to_string(m_specs[r].ChannelId);
        // An input's values under its name as the window shows it, as the car file's box names it.
        std::string shown = ss(txtName[r]->text());
        while (!shown.empty() && shown.back() == ' ') shown.pop_back();
        for (const char* field : {"type", "teeth", "tyre diameter", "trigger edge"})
            words[input + " " + field] = {shown, field};
        // A name under its descriptor, as the descriptor file's box names it.
        const auto& entry = m_ctx.car->Entries[static_cast<std::size_t>(m_specs[r].ChannelId)];
        words[input + " name"] = {shared::descriptorRecordName(entry.DescriptorIndex, entry), "name"};
    }
    return words;
}

void DigitalInputsForm::cmdOK_Click() {
    // Taken before followNow(), which can lead to refilled name boxes, so a message uses the names
    // the user saw when pressing OK.
    const auto words = boxWords();
    // The values checked against the files as they stand, not as the last tick read them.
    if (m_ctx.follow) m_ctx.follow->followNow();
    // Read after followNow(), so that values the user left alone are checked and stored as they
    // now stand.
    const auto current = rows();
    DigitalRefusal refusal;
    if (!checkDigitalRows(m_specs, current, refusal)) {
        msgBox(qs(refusal.Text), Buttons::OkOnly, Icon::Exclamation, qs(refusal.Title));
        return;
    }
    // A value the user set that another program changed since is asked about, naming both; No
    // writes nothing and the window stays open as edited.
    auto changed = m_followedInputs.changedMeanwhile(carFileOf(m_ctx), carRecordOf(m_ctx));
    for (auto& c : m_followedNames.changedMeanwhile(shared::ChannelDescriptorPath(m_ctx.setupDirectory),
                                                    "channel names"))
        changed.push_back(std::move(c));
    // Up to here change.field holds the watch key. It is looked up first, then overwritten
    // together with the name; a key not found keeps its text.
    for (auto& c : changed) {
        if (const auto at = words.find(c.change.field); at != words.end())
            std::tie(c.change.name, c.change.field) = at->second;
    }
    if (!shared::ui::FollowedControls::keepUsersValues(changed, std::string(kDigitalTitle))) return;
    storeDigitalRows(m_specs, current, edits(), *m_ctx.record, *m_ctx.car);
    std::vector<std::int16_t> ids;
    for (const auto& layout : m_specs) ids.push_back(layout.ChannelId);
    // Both files or neither: a No or a failure leaves the window open as edited.
    if (!shared::ui::saveDescriptorsAndCarFile(m_ctx, ids)) return;
    accept();
}

// fill() needs the check boxes, option buttons and ECU list to exist, and the toggled handler
// needs the m_fields that fill() loads, so the order is create, fill, connect.
frmSysSpeed::frmSysSpeed(shared::ui::ChannelContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("frmSysSpeed");
    setWindowTitle("System Speed");
    setFixedSize(shared::ui::px(6200), shared::ui::px(3600));
    auto* inputs = new QGroupBox("Active Inputs", this);
    place(inputs, 120, 60, 3600, 2200);
    auto* mode = new QGroupBox("Mode", this);
    place(mode, 3840, 60, 2200, 1800);
    // Box 7 stands above box 6.
    const int rowOf[8] = {0, 1, 2, 3, 4, 5, 7, 6};
    for (int k = 0; k < 8; ++k) {
        auto* box = new QCheckBox(inputs);
        box->setObjectName(QString("chkSpeed(%1)").arg(k));
        // Positions run down the first column, then the second, four in each. Box 6 has position
        // 7: 7 / 4 = 1 gives left 1860 and 7 % 4 = 3 gives top 1560. Box 7 has position 6 and so
        // top 1140.
        place(box, 120 + (rowOf[k] / 4) * 1740, 300 + (rowOf[k] % 4) * 420, 1700, 300);
        // Only the first four boxes can be ticked; for the other four fill() sets just the
        // caption, and OK does not read them.
        box->setEnabled(k < 4);
        chkSpeed[static_cast<std::size_t>(k)] = box;
    }
    const char* modes[4] = {"Minimum", "Maximum", "Average", "ECU Channel"};
    for (int m = 0; m < 4; ++m) {
        auto* b = new QRadioButton(modes[m], mode);
        b->setObjectName(QString("optSpeed(%1)").arg(m));
        place(b, 120, 300 + m * 360, 1900, 300);
        optSpeed[static_cast<std::size_t>(m)] = b;
    }
    auto* el = new QLabel("&System Speed:", this);
    place(el, 120, 2400, 2000, 240);
    cboECU = new QComboBox(this);
    cboECU->setObjectName("cboECU");
    place(cboECU, 120, 2660, 3600, 315);
    el->setBuddy(cboECU);
    fill();
    for (int k = 0; k < 4; ++k)
        m_followed.watch(chkSpeed[static_cast<std::size_t>(k)],
                         "system speed input " + std::to_string(k + 1));
    m_followed.watch(cboECU, "system speed channel");
    for (auto* b : optSpeed) {
        // toggled also fires when fill() sets an option, which keeps the ECU list in step. The
        // clicked signal below is not raised by setChecked, so a refill does not mark the mode as
        // the user's.
        connect(b, &QRadioButton::toggled, this,
                [this] { cboECU->setEnabled(ecuListEnabled(m_fields, selectedMode())); });
        // The mode is the user's once an option is clicked, even the one it showed.
        connect(b, &QRadioButton::clicked, this, [this] { m_followed.touch(std::string(kModeKey)); });
    }
    shared::ui::FileFollow::follows(this);
    if (ctx.follow)
        connect(ctx.follow, &shared::ui::FileFollow::followed, this,
                [this] { m_followed.refill([this] { fill(); }); });
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("cmdOK");
    place(ok, 3840, 2100, 1000, 375);
    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName("cmdCancel");
    place(cancel, 4960, 2100, 1000, 375);
    connect(ok, &QPushButton::clicked, this, &frmSysSpeed::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Reloads m_fields as a whole, overwriting what it held. The mode is handled by key, because no
// single control holds it.
void frmSysSpeed::fill() {
    m_fields = loadSystemSpeed(*m_ctx.record, *m_ctx.car, m_ctx.accessLevel);
    for (int k = 0; k < 8; ++k) {
        auto* box = chkSpeed[static_cast<std::size_t>(k)];
        box->setText(qs(m_fields.Captions[static_cast<std::size_t>(k)]));
        if (k < 4) box->setChecked(m_fields.Inputs[static_cast<std::size_t>(k)]);
    }
    // filled() answers true while the user has not chosen a mode; after that the clicked option
    // stays.
    if (m_followed.filled(std::string(kModeKey), "system speed mode", modeName(m_fields.Mode)))
        optSpeed[static_cast<std::size_t>(m_fields.Mode)]->setChecked(true);
    // Rebuilt in the order of m_fields.EcuItems, so a position in the list is also a position
    // there, and OK can hand the list's index back as EcuItem.
    cboECU->clear();
    for (const auto& item : m_fields.EcuItems) cboECU->addItem(qs(item.Text), item.Data);
    cboECU->setCurrentIndex(m_fields.EcuItem);
    cboECU->setEnabled(ecuListEnabled(m_fields, selectedMode()));
}

// With no option checked the answer is 2, "Average".
std::int16_t frmSysSpeed::selectedMode() const {
    for (int m = 0; m < 4; ++m) {
        if (optSpeed[static_cast<std::size_t>(m)]->isChecked()) return static_cast<std::int16_t>(m);
    }
    return 2;
}

void frmSysSpeed::cmdOK_Click() {
    // The values checked against the car file as it stands; one the user set that another program
    // changed since is asked about, and No leaves the window open as edited.
    if (m_ctx.follow) m_ctx.follow->followNow();
    // The mode is the one value followed without a control, so its present text is supplied here
    // whatever the key, worded by the same modeName() that fill() uses.
    const auto changed =
        m_followed.changedMeanwhile(carFileOf(m_ctx), carRecordOf(m_ctx),
                                    [this](const std::string&) { return modeName(selectedMode()); });
    if (!shared::ui::FollowedControls::keepUsersValues(changed, "System Speed")) return;
    // All the values are copied into m_fields, while edits marks the ones the user set.
    SystemSpeedEdits edits;
    for (int k = 0; k < 4; ++k) {
        const auto* box = chkSpeed[static_cast<std::size_t>(k)];
        m_fields.Inputs[static_cast<std::size_t>(k)] = box->isChecked();
        edits.Inputs[static_cast<std::size_t>(k)] = m_followed.touched(box);
    }
    m_fields.Mode = selectedMode();
    edits.Mode = m_followed.touched(std::string(kModeKey));
    m_fields.EcuItem = cboECU->currentIndex();
    edits.EcuChannel = m_followed.touched(cboECU);
    // Changes the shared record and saves no file; the digital form, which opens this dialog on
    // the same context, has the saving step in its own OK.
    storeSystemSpeed(*m_ctx.record, m_fields, edits);
    m_accepted = true;
    accept();
}

}  // namespace config::channels::ui

#include "moc_frmDigital.cpp"
