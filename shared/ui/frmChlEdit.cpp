/*
 * Edits one channel's entry in the car's channel table through a dialog that two editors share,
 * with a few helpers that name, copy and word single fields of an entry. The constructor builds
 * the controls, EditChannel fills them from the entry, and cmdOK_Click collects them and stores
 * them back. m_followed keeps track of which fields the user set, so that followEntry can refill
 * the dialog when the entry changes underneath it. The entry is looked up afresh by m_id in
 * m_ctx.car each time, and both the context and the car must outlive the dialog.
 */
#include "shared/ui/frmChlEdit.h"

#include <charconv>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shared/ui/frmChlColor.h"
#include "shared/ui/frmFilters.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/car_files.h"
#include "shared/channel_ids.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"
#include "shared/channel_lists.h"
#include "shared/ui/name_check.h"

namespace shared::ui {

namespace {

// A scale as a box over the descriptor file words it ("555" for 555.0).
std::string scaleWords(float value) {
    // to_chars writes the shortest text that reads back as the same float, so 0.1f gives "0.1" and
    // 1e10f gives "1e+10". It adds no terminating zero, which is why the string is built from the
    // start of the buffer up to the returned end.
    char words[32];
    return std::string(words, std::to_chars(words, words + sizeof words, value).ptr);
}

}  // namespace

// The words are the same ones under which the constructor and the button handlers register the
// fields with m_followed, so a change of wording belongs in both places.
std::string entryFieldName(EntryField field) {
    switch (field) {
    case EntryField::Name: return "name";
    case EntryField::Units: return "units";
    case EntryField::Group: return "group";
    case EntryField::UpperScale: return "upper scale";
    case EntryField::LowerScale: return "lower scale";
    case EntryField::AutoScale: return "auto scale";
    case EntryField::ScreenMax: return "screen max";
    case EntryField::ScreenMin: return "screen min";
    case EntryField::GraphDecimals: return "graph decimals";
    case EntryField::DashPrecision: return "dash precision";
    case EntryField::Length: return "length";
    case EntryField::Colour: return "colour";
    case EntryField::Filter: return "filter";
    }
    // Reached only with a value that is not one of the enumerators. The switch has no default, so
    // a compiler can warn when a new field is left out.
    return {};
}

// Only the one field changes and the rest of the target entry stays, so several fields can be laid
// over one after another in whatever order.
void takeEntryField(shared::ChannelDescriptor& to, const shared::ChannelDescriptor& from, EntryField field) {
    switch (field) {
    case EntryField::Name: to.ChannelName = from.ChannelName; break;
    case EntryField::Units: to.ChannelUnits = from.ChannelUnits; break;
    case EntryField::Group: to.GroupIndex = from.GroupIndex; break;
    case EntryField::UpperScale: to.UpperScale = from.UpperScale; break;
    case EntryField::LowerScale: to.LowerScale = from.LowerScale; break;
    case EntryField::AutoScale: to.AutoScale = from.AutoScale; break;
    case EntryField::ScreenMax: to.ScreenMax = from.ScreenMax; break;
    case EntryField::ScreenMin: to.ScreenMin = from.ScreenMin; break;
    case EntryField::GraphDecimals: to.GraphDecimals = from.GraphDecimals; break;
    case EntryField::DashPrecision: to.DashPrecisionDigits = from.DashPrecisionDigits; break;
    case EntryField::Length: to.DataLength = from.DataLength; break;
    case EntryField::Colour: to.ColourIndex = from.ColourIndex; break;
    case EntryField::Filter:
        // The five filter members move together: a type with the window, kernel or cutoffs of
        // another filter would describe a filter nobody chose.
        to.FilterType = from.FilterType;
        to.FilterWindow = from.FilterWindow;
        to.FilterKernel = from.FilterKernel;
        to.LowCutoff = from.LowCutoff;
        to.HighCutoff = from.HighCutoff;
        break;
    }
}

// Most fields go through loadChannelEditFields, so they read as they do in the dialog's boxes. The
// scales are worded from the raw floats instead, in the same form the constructor gives m_followed
// for comparing the scale boxes.
std::string entryFieldText(const ChannelContext& ctx, const shared::ChannelDescriptor& e, EntryField field) {
    const std::size_t groups = ctx.descriptors ? ctx.descriptors->GroupNames.size() : 0;
    const ChannelEditFields f = loadChannelEditFields(e, groups);
    switch (field) {
    case EntryField::Name: return f.Name;
    case EntryField::Units: return f.Units;
    case EntryField::Group:
        // A negative item means the entry has no group to show, and it must not be used as an
        // index into the names.
        return f.GroupItem < 0 ? std::string()
                               : ctx.descriptors->GroupNames[static_cast<std::size_t>(f.GroupItem)];
    case EntryField::UpperScale: return scaleWords(e.UpperScale);
    case EntryField::LowerScale: return scaleWords(e.LowerScale);
    case EntryField::AutoScale: return f.Auto ? "on" : "off";
    case EntryField::ScreenMax: return f.ScreenMax;
    case EntryField::ScreenMin: return f.ScreenMin;
    // The item number can be printed as the value because the list holds 0, 1, 2 and so on in
    // order: item 3 is "3". The length list runs 1, 2, 4, 8, so DataLength is taken from the entry
    // itself.
    case EntryField::GraphDecimals: return std::to_string(f.DecimalsItem);
    case EntryField::DashPrecision: return std::to_string(f.PrecisionItem);
    case EntryField::Length: return std::to_string(e.DataLength);
    case EntryField::Colour: return std::to_string(f.ColourIndex);
    case EntryField::Filter: return shared::GetFilterName(e.FilterType);
    }
    return {};
}

// The order matters: the lists are filled before EditChannel, which selects in them by position,
// and the controls are handed to m_followed after that first fill. ctx.descriptors and ctx.car are
// used here untested and must be set.
ChannelEditorForm::ChannelEditorForm(ChannelEditor editor, ChannelContext& ctx, std::int16_t id,
                                     QWidget* parent)
    : QDialog(parent), m_editor(editor), m_ctx(ctx), m_id(id) {
    const bool chl = editor == ChannelEditor::ChlEdit;
    setObjectName(chl ? "frmChlEdit" : "frmCalEdit");
    setWindowTitle(chl ? "Edit Channel" : "Channel Parameters");
    setFixedSize(shared::ui::px(7400), shared::ui::px(4900));

    auto* desc = new QGroupBox("Description", this);
    place(desc, 120, 60, 3600, 3000);
    auto* scaling = new QGroupBox("Graph Scaling", this);
    place(scaling, 3840, 60, 3440, 2100);
    auto* display = new QGroupBox("Display", this);
    place(display, 120, 3120, 3600, 1100);
    auto* resolution = new QGroupBox("Resolution", this);
    place(resolution, 3840, 2220, 3440, 1200);

    auto row = [](QWidget* parent, const char* label, int top, QWidget* control) {
        auto* l = new QLabel(label, parent);
        place(l, 120, top, 1200, 285);
        place(control, 1380, top, 2040, 285);
        l->setBuddy(control);
    };
    auto edit = [](QWidget* parent, const char* name) {
        auto* e = new QLineEdit(parent);
        e->setObjectName(name);
        return e;
    };
    txtChannel = edit(desc, "txtChannel");
    row(desc, "&Name :", 300, txtChannel);
    txtID = edit(desc, "txtID");
    txtID->setEnabled(false);
    row(desc, "&ID :", 700, txtID);
    txtType = edit(desc, "txtType");
    txtType->setEnabled(false);
    row(desc, "&Type :", 1100, txtType);
    // Just one of cboDataLen and txtInput is created; the other stays null. Code that runs for
    // both editors has to test the pointer before using it.
    if (chl) {
        cboDataLen = new QComboBox(desc);
        cboDataLen->setObjectName("cboDataLen");
        row(desc, "Length :", 1500, cboDataLen);
    } else {
        txtInput = edit(desc, "txtInput");
        txtInput->setEnabled(false);
        row(desc, "Input :", 1500, txtInput);
    }
    cboGroup = new QComboBox(desc);
    cboGroup->setObjectName("cboGroup");
    row(desc, "&Group :", 1900, cboGroup);
    txtChlUnits = edit(desc, "txtChlUnits");
    row(desc, "&Units :", 2300, txtChlUnits);

    txtUpper = edit(scaling, "txtscale(1)");
    row(scaling, "&Upper Scale :", 300, txtUpper);
    txtLower = edit(scaling, "txtscale(0)");
    row(scaling, "&Lower Scale :", 650, txtLower);
    chkAuto = new QCheckBox("&Auto Scale", scaling);
    chkAuto->setObjectName("chkAuto");
    place(chkAuto, 1380, 1000, 2000, 285);
    txtScreenMax = edit(scaling, "txtscreen(1)");
    row(scaling, "Screen &Max :", 1350, txtScreenMax);
    txtScreenMin = edit(scaling, "txtscreen(0)");
    row(scaling, "Screen Mi&n :", 1700, txtScreenMin);

    auto* fl = new QLabel("&Filter :", display);
    place(fl, 120, 300, 1200, 285);
    lblFilter = new QLabel(display);
    lblFilter->setObjectName("lblFilter");
    place(lblFilter, 1380, 300, 1500, 285);
    cmdFilter = new QPushButton("...", display);
    cmdFilter->setObjectName("cmdFilter");
    place(cmdFilter, 2940, 300, 480, 285);
    fl->setBuddy(cmdFilter);
    auto* cl = new QLabel("&Color :", display);
    place(cl, 120, 700, 1200, 285);
    lblColor = new QLabel(display);
    lblColor->setObjectName("lblColor");
    lblColor->setAutoFillBackground(true);
    place(lblColor, 1380, 700, 1500, 285);
    cmdColor = new QPushButton("...", display);
    cmdColor->setObjectName("cmdColor");
    place(cmdColor, 2940, 700, 480, 285);
    cl->setBuddy(cmdColor);

    cboDec = new QComboBox(resolution);
    cboDec->setObjectName("cboDec");
    row(resolution, "&Graphics :", 300, cboDec);
    cboPrecision = new QComboBox(resolution);
    cboPrecision->setObjectName("cboPrecision");
    row(resolution, chl ? "&SW Dash :" : "&Dashboard :", 700, cboPrecision);

    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 4800, 4300, 1200, 375);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    place(cmdCancel, 6080, 4300, 1200, 375);

    // Loading: the lists, the name box and length list by access level, then the entry.
    for (int i = 0; i <= 4; ++i) cboDec->addItem(QString::number(i));
    for (int i = 0; i <= 2; ++i) cboPrecision->addItem(QString::number(i));
    // EditChannel takes the number of items in this list as the number of groups, so it must hold
    // one item per group name, in the same order.
    for (const auto& g : ctx.descriptors->GroupNames) cboGroup->addItem(qs(g));
    if (cboDataLen) {
        for (const char* n : {"1", "2", "4", "8"}) cboDataLen->addItem(n);
        cboDataLen->setEnabled(channelLengthEditable(ctx.accessLevel));
    }
    txtChannel->setEnabled(channelNameEditable(editor, ctx.accessLevel, id));

    // With auto scaling on, the two scale limits cannot be typed. The signal comes only when the
    // tick changes, so EditChannel also sets the enabled state itself.
    connect(chkAuto, &QCheckBox::toggled, this, [this](bool on) {
        txtLower->setEnabled(!on);
        txtUpper->setEnabled(!on);
    });
    // The ID box is disabled and simply mirrors the name: it is worked out again at each change of
    // the text, whether typed or filled in by EditChannel.
    connect(txtChannel, &QLineEdit::textChanged, this,
            [this](const QString& t) { txtID->setText(qs(tagIdOfName(ss(t)))); });
    connect(cmdColor, &QPushButton::clicked, this, [this] {
        const std::int16_t index =
            pickColour ? pickColour(m_colour) : pickChannelColor(*m_ctx.palette, m_colour, this);
        // Choosing the colour already shown, or cancelling, does not count as setting it, so the
        // field can still follow the file.
        if (index != m_colour) m_followed.touch("colour");
        paintColour(index);
    });
    connect(cmdFilter, &QPushButton::clicked, this, [this] {
        auto& entry = m_ctx.car->Entries[static_cast<std::size_t>(m_id)];
        // The filter is edited directly in the shared entry and not in a copy held for OK. The
        // state before is kept to tell a real change from a dialog that was opened and closed
        // again.
        const auto before = entry;
        if (editFilter) {
            editFilter(entry);
        } else {
            frmFilters filters(entry, this);
            filters.exec();
        }
        if (!(entry == before)) {
            // The whole entry is copied, but followEntry takes only the five filter members from
            // it, so the other members growing old here does no harm.
            m_filterChosen = entry;
            m_followed.touch("filter");
        }
        lblFilter->setText(qs(shared::GetFilterName(entry.FilterType)));
    });
    connect(cmdOK, &QPushButton::clicked, this, &ChannelEditorForm::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    EditChannel();
    m_followed.watch(txtChannel, "name");
    m_followed.watch(txtChlUnits, "units");
    m_followed.watch(cboGroup, "group");
    // A scale as a box over the descriptor file words it ("555" for " 555.0").
    const auto scale = [](const std::string& text) {
        // Both sides of a comparison need one form, so a number is narrowed to float, as the entry
        // holds it, and worded again. Text that is no number is only trimmed, so it still counts
        // as different from a number.
        const auto value = platform::cdbl(text);
        if (!value) return std::string(platform::trim(text));
        return scaleWords(static_cast<float>(*value));
    };
    m_followed.watch(txtUpper, "upper scale", scale);
    m_followed.watch(txtLower, "lower scale", scale);
    m_followed.watch(chkAuto, "auto scale");
    m_followed.watch(txtScreenMax, "screen max");
    m_followed.watch(txtScreenMin, "screen min");
    // A screen percentage the user typed comes into range as its box is left.
    for (QLineEdit* box : {txtScreenMax, txtScreenMin})
        m_followed.leaveRule(box, [box] { box->setText(qs(screenPercentOnLeave(ss(box->text())))); });
    m_followed.watch(cboDec, "graph decimals");
    m_followed.watch(cboPrecision, "dash precision");
    // The length list exists in one of the two editors only, and without it there is nothing to
    // watch.
    if (cboDataLen) m_followed.watch(cboDataLen, "length");
    FileFollow::follows(this);
    // Without a follow object the dialog gets no refills while it is open; cmdOK_Click tests the
    // same pointer before asking for one.
    if (ctx.follow) connect(ctx.follow, &FileFollow::followed, this, &ChannelEditorForm::followEntry);
}

// The result is in the order of the table, with colour and filter last, and not in the order the
// user made the changes.
std::vector<EntryField> ChannelEditorForm::userSetFields() const {
    const std::pair<const QWidget*, EntryField> controls[] = {
        {txtChannel, EntryField::Name},        {txtChlUnits, EntryField::Units},
        {cboGroup, EntryField::Group},         {txtUpper, EntryField::UpperScale},
        {txtLower, EntryField::LowerScale},    {chkAuto, EntryField::AutoScale},
        {txtScreenMax, EntryField::ScreenMax}, {txtScreenMin, EntryField::ScreenMin},
        {cboDec, EntryField::GraphDecimals},   {cboPrecision, EntryField::DashPrecision},
        {cboDataLen, EntryField::Length},
    };
    std::vector<EntryField> set;
    for (const auto& [control, field] : controls)
        if (control && m_followed.touched(control)) set.push_back(field);
    // Colour and filter are chosen through buttons and have no input control to watch, so their
    // handlers mark them by name and they are asked for by name here.
    if (m_followed.touched("colour")) set.push_back(EntryField::Colour);
    if (m_followed.touched("filter")) set.push_back(EntryField::Filter);
    return set;
}

void ChannelEditorForm::followEntry() {
    // The user's filter goes back into the entry before the refill. The other way round,
    // EditChannel would show the filter name of the newly read entry while the entry held the
    // user's.
    if (m_filterChosen) {
        auto& entry = m_ctx.car->Entries[static_cast<std::size_t>(m_id)];
        entry.FilterType = m_filterChosen->FilterType;
        entry.FilterWindow = m_filterChosen->FilterWindow;
        entry.FilterKernel = m_filterChosen->FilterKernel;
        entry.LowCutoff = m_filterChosen->LowCutoff;
        entry.HighCutoff = m_filterChosen->HighCutoff;
    }
    m_followed.refill([this] { EditChannel(); });
}

// Past its initial value m_colour is changed only here, which keeps the stored index and the
// colour on show in step. Use this and not a plain assignment.
void ChannelEditorForm::paintColour(std::int16_t index) {
    m_colour = index;
    QPalette pal = lblColor->palette();
    pal.setColor(QPalette::Window, paletteColour(m_ctx, index));
    lblColor->setPalette(pal);
}

// Runs at construction and again inside m_followed.refill, so it has to work on a dialog the user
// has already edited. It sets every control from the entry and leaves the choice of which ones
// really take the new value to m_followed.
void ChannelEditorForm::EditChannel() {
    const auto& e = m_ctx.car->Entries[static_cast<std::size_t>(m_id)];
    setWindowTitle(qs(channelEditorCaption(m_editor, m_id)));
    if (txtInput) txtInput->setText(qs(shared::GetInputName(m_id)));
    const ChannelEditFields f = loadChannelEditFields(e, static_cast<std::size_t>(cboGroup->count()));
    txtChannel->setText(qs(f.Name));
    shared::ui::selectWhole(txtChannel);
    txtID->setText(qs(tagIdOfName(f.Name)));
    txtChlUnits->setText(qs(f.Units));
    shared::ui::selectWhole(txtChlUnits);
    txtType->setText(qs(shared::GetChannelTypeName(e.ChannelType)));
    cboGroup->setCurrentIndex(f.GroupItem);
    txtLower->setText(qs(f.Lower));
    txtUpper->setText(qs(f.Upper));
    chkAuto->setChecked(f.Auto);
    // Set outright because setChecked sends no toggled signal when the tick already has that
    // value, as on a first fill with auto scaling off.
    txtLower->setEnabled(!f.Auto);
    txtUpper->setEnabled(!f.Auto);
    txtScreenMax->setText(qs(f.ScreenMax));
    txtScreenMin->setText(qs(f.ScreenMin));
    lblFilter->setText(qs(shared::GetFilterName(e.FilterType)));
    // m_colour sits in no watched control, so m_followed is given the entry's colour by name and
    // its answer decides whether it replaces the one on show.
    if (m_followed.filled("colour", "colour", std::to_string(f.ColourIndex))) paintColour(f.ColourIndex);
    cboDec->setCurrentIndex(f.DecimalsItem);
    cboPrecision->setCurrentIndex(f.PrecisionItem);
    if (cboDataLen) cboDataLen->setCurrentIndex(f.LengthItem);
    m_accepted = false;
}

// Works in stages, and each can stop with the window still open: the name is checked, then changes
// made by others are settled, then the fields are stored, and in the ChlEdit editor written to the
// file. Only a run through all of them accepts.
void ChannelEditorForm::cmdOK_Click() {
    if (shared::ui::HasIllegalCharacters(txtChannel->text())) return;
    {
        // The values checked against the descriptor file as it stands, not as the last tick read it:
        // each field the user set that another program changed since is asked about on its own,
        // whether this window writes the file or leaves its fields for its opener to save.
        if (m_ctx.follow) m_ctx.follow->followNow();
        // The name comes from the entry, which does not yet hold the text typed in txtChannel, so
        // a channel being renamed is still looked up under its present name.
        const auto changed = m_followed.changedMeanwhile(
            shared::ChannelDescriptorPath(m_ctx.setupDirectory),
            shared::trimmedName(m_ctx.car->Entries[static_cast<std::size_t>(m_id)]),
            [this](const std::string&) { return std::to_string(m_colour); });
        // No: nothing is written or stored, and the window stays open as edited.
        if (!m_followed.keepUsersValues(
                changed, m_editor == ChannelEditor::ChlEdit ? "Edit Channel" : "Channel Parameters"))
            return;
    }
    // The controls are read only after followNow, which may have refilled the untouched ones.
    // Values gathered earlier would put the old contents back over another program's save.
    ChannelEditFields f;
    f.Name = ss(txtChannel->text());
    f.Units = ss(txtChlUnits->text());
    f.GroupItem = static_cast<std::int16_t>(cboGroup->currentIndex());
    f.Lower = ss(txtLower->text());
    f.Upper = ss(txtUpper->text());
    f.ScreenMin = ss(txtScreenMin->text());
    f.ScreenMax = ss(txtScreenMax->text());
    f.Auto = chkAuto->isChecked();
    f.DecimalsItem = static_cast<std::int16_t>(cboDec->currentIndex());
    f.PrecisionItem = static_cast<std::int16_t>(cboPrecision->currentIndex());
    f.ColourIndex = m_colour;
    // Without a length list, item 1 is passed, which is the position of "2" in the list of the
    // other editor.
    f.LengthItem = cboDataLen ? static_cast<std::int16_t>(cboDataLen->currentIndex()) : 1;
    auto& entry = m_ctx.car->Entries[static_cast<std::size_t>(m_id)];
    // The entry must be stored first, since writeDescriptor is given only the context and the id
    // and not the fields.
    storeChannelEditFields(entry, f, m_editor);
    if (m_editor == ChannelEditor::ChlEdit) {
        // Not written (No, or a failure): the entry is back as the file holds it, and the window
        // stays open as edited. The dash precision follows the descriptor only once it is saved.
        if (!writeDescriptor(m_ctx, m_id)) return;
        if (m_ctx.saveDashPrecision) m_ctx.saveDashPrecision();
    }
    // Set before accept(), so that whatever runs as the dialog finishes already sees the result.
    m_accepted = true;
    accept();
}

}  // namespace shared::ui

#include "moc_frmChlEdit.cpp"
