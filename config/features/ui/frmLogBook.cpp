/*
 * Runs two dialogs: a list of log book entries with the engine's name and number, and an editor
 * for one entry. FollowedChoices holds the entries shown, and the editor gets a reference to one
 * of them, so its OK changes the list's data but not the program's record. The editor also reports
 * which values the user set, and setInEditor files them under the entry's record name. The list
 * window's OK then merges those choices into a copy of the record, adds the name and number, and
 * saves.
 */
#include "config/features/ui/frmLogBook.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "config/features/ui/threshold_fields.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"
#include "shared/channel_ids.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// Connects only Cancel; OK is returned unconnected, so the caller must wire it to its own handler.
// With vertical set, Cancel goes 480 below OK: the editor's pair at top 700 puts Cancel at 1180.
QPushButton* okCancel(QDialog* dialog, int left, int top, bool vertical, QPushButton** cancelOut) {
    auto* ok = new QPushButton("OK", dialog);
    ok->setObjectName("cmdOK");
    place(ok, left, top, 1200, 375);
    auto* cancel = new QPushButton("Cancel", dialog);
    cancel->setObjectName("cmdCancel");
    place(cancel, vertical ? left : left + 1320, vertical ? top + 480 : top, 1200, 375);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    if (cancelOut) *cancelOut = cancel;
    return ok;
}

// Turns the zero-based index into a one-based record name: k = 0 gives "log book entry 1".
// logbookFields and setInEditor both build the name here, so a choice reported by the editor finds
// its field.
std::string entryRecord(std::size_t k) { return "log book entry " + std::to_string(k + 1); }

// The values of each entry its editor sets, at the bits each control owns.
std::vector<ChoiceField> logbookFields(const shared::CarChannelTable& car) {
    std::vector<ChoiceField> fields;
    for (std::size_t k = 0; k < std::tuple_size_v<LogbookEntries>; ++k) {
        const std::string record = entryRecord(k);
        const int entry = static_cast<int>(k);
        // Captures k by value because the field lambdas copy this accessor and run after the loop
        // has moved on. The auto& parameter lets it serve const and writable records alike.
        const auto at = [k](auto& r) -> auto& { return r.LogbookEntries[k]; };
        fields.push_back(channelField(record, entry, at, car));
        fields.push_back(memberField(
            record, "Threshold", entry, [at](auto& r) -> auto& { return at(r).LogbookLimit; },
            [](float v) { return shared::FormatValue(v); }));
        // The mask 1 limits this field to bit 0 of LogbookMode; the remaining bits do not belong
        // to it. A mode of 3 reads "Under" and a mode of 2 reads "Over".
        fields.push_back(bitsField(
            record, "Mode", entry, [at](auto& r) -> auto& { return at(r).LogbookMode; }, 1,
            [](std::int16_t mode) { return std::string((mode & 1) != 0 ? "Under" : "Over"); }));
    }
    return fields;
}

}  // namespace

// Keeps entry by reference and writes to it on OK, so the entry must outlive the dialog. The title
// takes the channel's name once, here; fill() does not renew it.
frmLogEdit::frmLogEdit(shared::ui::ChannelContext& ctx, shared::LogbookEntry& entry, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_entry(entry) {
    setObjectName("frmLogEdit");
    setWindowTitle(entryCaption("Edit Logbook", channelRow(*ctx.car, entry.ChannelId).Name, ctx.currentCar));
    setFixedSize(shared::ui::px(5200), shared::ui::px(2500));
    cboChannel = shared::ui::namedControl<QComboBox>(this, "cboChannel", 1200, 160, 3800, 315);
    shared::ui::captionFor(cboChannel, "&Channel :", 120, 190, 1000, 260);
    auto* limits = new QGroupBox("Limits", this);
    place(limits, 120, 640, 3400, 1200);
    txtLimit = shared::ui::namedControl<QLineEdit>(limits, "txtLimit", 1200, 300, 1400, 315);
    txtLimit->setToolTip("Alarm Upper Limit");
    shared::ui::captionFor(txtLimit, "&Threshold :", 120, 330, 1000, 260);
    optUnder = shared::ui::namedControl<QRadioButton>(limits, "optUnder", 300, 780, 1200, 280);
    optUnder->setText("Under");
    optOver = shared::ui::namedControl<QRadioButton>(limits, "optOver", 1700, 780, 1200, 280);
    optOver->setText("Over");
    auto* ok = okCancel(this, 3760, 700, true, nullptr);
    connect(ok, &QPushButton::clicked, this, &frmLogEdit::cmdOK_Click);

    fill();
    m_edited.watch(cboChannel, txtLimit, optUnder, optOver);
    m_edited.leaveRule(txtLimit, [this] { leaveLimit(); });
    // While it stands, what the user has not set follows another program's save, as the list does.
    m_edited.followWith(ctx.follow, this, [this] { fill(); });
}

// Runs at opening and again after a followed save. The channel list comes first because
// loadLogbookEntry works with m_items. Limit and Under are read without a check, so the loaded
// choice must hold both.
void frmLogEdit::fill() {
    showChannelIn(cboChannel, m_items,
                  entryChannelItems(*m_ctx.record, *m_ctx.car, m_ctx.accessLevel, m_entry.ChannelId),
                  m_entry.ChannelId, m_edited.touched(cboChannel));
    const LogbookEntryChoice c = loadLogbookEntry(m_entry, m_items);
    txtLimit->setText(qs(*c.Limit));
    shared::ui::selectWhole(txtLimit);
    (*c.Under ? optUnder : optOver)->setChecked(true);
}

// Converts the typed text to a number and back, using the formatter that also words the threshold
// in logbookFields.
void frmLogEdit::leaveLimit() {
    txtLimit->setText(qs(shared::FormatValue(static_cast<float>(platform::Val(ss(txtLimit->text()))))));
}

// The leave rules run before the box is read, so the stored threshold is the reformatted one even
// if OK was reached without leaving the box.
void frmLogEdit::cmdOK_Click() {
    m_edited.leaveEdited();
    LogbookEntryChoice c{m_edited.index(cboChannel), m_edited.text(txtLimit), std::nullopt};
    // Switching between the options can mark either button, so both are tested. If neither was
    // edited, Under stays empty and the entry's mode is not treated as a choice.
    if (m_edited.edited(optUnder) || m_edited.edited(optOver)) c.Under = optUnder->isChecked();
    if (!editorAsksAtOk(m_edited, m_ctx, "Edit Logbook")) return;  // No: it stays open as edited
    storeLogbookEntry(c, m_items, m_entry);
    // "Threshold" and "Mode" must be spelled as in logbookFields, since these names say which
    // fields the user has set.
    std::vector<std::string> names;
    if (c.Item) names.push_back("Channel");
    if (c.Limit) names.push_back("Threshold");
    if (c.Under) names.push_back("Mode");
    sayUserSet(this, names);
    accept();
}

frmLogBook::frmLogBook(shared::ui::ChannelContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_choices(ctx, logbookFields(*ctx.car)) {
    setObjectName("frmLogBook");
    setWindowTitle(featureCaption("Engine Logbook", ctx.currentCar));
    setFixedSize(shared::ui::px(5900), shared::ui::px(4300));
    txtName = shared::ui::namedControl<QLineEdit>(this, "txtName", 1500, 120, 2400, 315);
    txtName->setMaxLength(16);
    shared::ui::captionFor(txtName, "&Engine Name :", 120, 150, 1300, 260);
    txtNumber = shared::ui::namedControl<QLineEdit>(this, "txtNumber", 1500, 520, 900, 315);
    txtNumber->setMaxLength(4);
    shared::ui::captionFor(txtNumber, "&Number :", 120, 550, 1300, 260);
    auto* label = new QLabel("&Channels :", this);
    place(label, 120, 960, 1500, 260);
    lvwLogBook = new FeatureList(
        "lvwLogBook", {{"Channel", 1700}, {"Units", 700}, {"Limit", 900}, {"Mode", 700}}, false, this);
    place(lvwLogBook, 120, 1240, 4300, 2900);
    label->setBuddy(lvwLogBook);
    lvwLogBook->editCurrent = [this] { EditOneChannel(); };
    lvwLogBook->tagChosen = [this](int tag) { m_current = tag; };
    auto* ok = okCancel(this, 4560, 1240, true, nullptr);
    connect(ok, &QPushButton::clicked, this, &frmLogBook::cmdOK_Click);

    fill();
    m_choices.controls().watch(txtName, txtNumber);
    LoadChannelData();
    // Two callbacks split the refresh: the first refills the name and number boxes, the second
    // rebuilds the entry list.
    m_choices.followWith(
        this, [this] { fill(); }, [this] { LoadChannelData(); });
}

void frmLogBook::fill() {
    const LogbookNames names = loadLogbookNames(*m_ctx.record);
    txtName->setText(qs(*names.Name));
    // Four digits are typed; a longer number another tool stored is shown whole.
    txtNumber->setMaxLength(std::max({4, static_cast<int>(names.Number->size()), txtNumber->maxLength()}));
    // The limit is raised before the text is set because QLineEdit cuts text to its maximum
    // length. It never shrinks: after a six-character number it stays 6, even if a later fill
    // brings three.
    txtNumber->setText(qs(*names.Number));
    shared::ui::selectWhole(txtName);
    shared::ui::selectWhole(txtNumber);
}

// Relies on m_current still being the entry the editor was opened on, which holds while that modal
// editor runs.
void frmLogBook::setInEditor(const std::vector<std::string>& names) {
    m_choices.userSet(entryRecord(static_cast<std::size_t>(m_current)), names);
}

// The tag counts rows from 0 and later serves as an index into LogbookEntries, so logbookRows must
// give one row per entry, in order.
void frmLogBook::LoadChannelData() {
    std::vector<ListRow> list;
    int tag = 0;
    for (const auto& row : logbookRows(m_choices.shown().LogbookEntries, *m_ctx.car)) {
        list.push_back(
            {tag++, shared::ChannelClass(row.Id), {row.Name, row.Units, row.Columns[0], row.Columns[1]}});
    }
    lvwLogBook->setRows(list, m_current);
}

// The editor writes straight into the shown entry, so acceptance needs only a redraw; after Cancel
// the list is left alone.
void frmLogBook::EditOneChannel() {
    frmLogEdit dialog(m_ctx, m_choices.shown().LogbookEntries[static_cast<std::size_t>(m_current)], this);
    if (dialog.exec() == QDialog::Accepted) LoadChannelData();
}

void frmLogBook::cmdOK_Click() {
    if (!m_choices.askAtOk("Engine Logbook")) return;  // No: the window stays open as edited
    const LogbookNames names{m_choices.controls().text(txtName), m_choices.controls().text(txtNumber)};
    if (!m_choices.anySet() && !names.Name && !names.Number) {
        accept();  // nothing set: nothing written
        return;
    }
    // Works on a local copy, so the program's record changes only once the choices, name and
    // number are all in place.
    shared::CarConfig record = m_choices.merged();
    storeLogbook(names, record.LogbookEntries, record);
    *m_ctx.record = record;
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

}  // namespace config::features::ui

#include "moc_frmLogBook.cpp"
