/*
 * Keeps an open channel editor in step with a descriptor file that can change under it. A table
 * ties each value of the form to a descriptor field; open() sets the base record, the filled form
 * and the field tracker that the later calls share. touched() marks values that differ from the
 * filled form, follow() refreshes the unmarked ones from the file, and asked() lists the conflicts
 * left to confirm before a save. open() must come first, since the others read the descriptor
 * index or the filled form it stores.
 */
#include "analysis/dialogs/channel_edit_follow.h"

#include <algorithm>

#include "analysis/plot/descriptor_updates.h"
#include "platform/core/cp1252.h"

namespace analysis::dialogs {

std::span<const EditValue> editValues() {
    // Each value compares and copies the members of the form it is shown by.
    using F = ChannelEditForm;
    // The table is static, so the span handed out stays valid after the call. The field strings
    // are the keys given to the tracker, whose fields come from the descriptor layout, so they
    // must match the layout's names.
    static const EditValue values[] = {
        {"name", [](const F& a, const F& b) { return a.Name == b.Name; },
         [](F& t, const F& f) { t.Name = f.Name; }},
        {"units", [](const F& a, const F& b) { return a.Units == b.Units; },
         [](F& t, const F& f) { t.Units = f.Units; }},
        {"group", [](const F& a, const F& b) { return a.GroupItem == b.GroupItem; },
         [](F& t, const F& f) { t.GroupItem = f.GroupItem; }},
        {"lower scale", [](const F& a, const F& b) { return a.ScaleLower == b.ScaleLower; },
         [](F& t, const F& f) { t.ScaleLower = f.ScaleLower; }},
        {"upper scale", [](const F& a, const F& b) { return a.ScaleUpper == b.ScaleUpper; },
         [](F& t, const F& f) { t.ScaleUpper = f.ScaleUpper; }},
        {"auto scale", [](const F& a, const F& b) { return a.AutoScale == b.AutoScale; },
         [](F& t, const F& f) { t.AutoScale = f.AutoScale; }},
        {"tile bottom", [](const F& a, const F& b) { return a.ScreenMin == b.ScreenMin; },
         [](F& t, const F& f) { t.ScreenMin = f.ScreenMin; }},
        {"tile top", [](const F& a, const F& b) { return a.ScreenMax == b.ScreenMax; },
         [](F& t, const F& f) { t.ScreenMax = f.ScreenMax; }},
        {"colour", [](const F& a, const F& b) { return a.ColourIndex == b.ColourIndex; },
         [](F& t, const F& f) { t.ColourIndex = f.ColourIndex; }},
        {"decimals", [](const F& a, const F& b) { return a.DecimalsItem == b.DecimalsItem; },
         [](F& t, const F& f) { t.DecimalsItem = f.DecimalsItem; }},
        {"dash decimals", [](const F& a, const F& b) { return a.PrecisionItem == b.PrecisionItem; },
         [](F& t, const F& f) { t.PrecisionItem = f.PrecisionItem; }},
        {"events", [](const F& a, const F& b) { return a.EventEnabled == b.EventEnabled; },
         [](F& t, const F& f) { t.EventEnabled = f.EventEnabled; }},
        {"event threshold", [](const F& a, const F& b) { return a.EventThreshold == b.EventThreshold; },
         [](F& t, const F& f) { t.EventThreshold = f.EventThreshold; }},
        {"event condition",
         [](const F& a, const F& b) {
             // The option and the two flags form one value under one field: changing any of them
             // marks all three as the user's. After a tick of Minimum, a new ConditionOption in
             // the file no longer reaches the form.
             return a.ConditionOption == b.ConditionOption && a.Minimum == b.Minimum &&
                    a.Maximum == b.Maximum;
         },
         [](F& t, const F& f) {
             t.ConditionOption = f.ConditionOption;
             t.Minimum = f.Minimum;
             t.Maximum = f.Maximum;
         }},
        {"spectrum lower scale", [](const F& a, const F& b) { return a.FftScaleLower == b.FftScaleLower; },
         [](F& t, const F& f) { t.FftScaleLower = f.FftScaleLower; }},
        {"spectrum upper scale", [](const F& a, const F& b) { return a.FftScaleUpper == b.FftScaleUpper; },
         [](F& t, const F& f) { t.FftScaleUpper = f.FftScaleUpper; }},
        {"spectrum auto scale", [](const F& a, const F& b) { return a.FftAutoScale == b.FftAutoScale; },
         [](F& t, const F& f) { t.FftAutoScale = f.FftAutoScale; }},
        {"spectrum decimals", [](const F& a, const F& b) { return a.FftDecimalsItem == b.FftDecimalsItem; },
         [](F& t, const F& f) { t.FftDecimalsItem = f.FftDecimalsItem; }},
    };
    return values;
}

namespace {

// The fields of a descriptor's bytes, as the save merges them.
std::vector<platform::Field> fieldsOf(std::span<const std::uint8_t> bytes) {
    // Bytes of any other length, an empty record included, give no fields instead of being split
    // at wrong offsets.
    if (bytes.size() != shared::ChannelDescriptor::kSize) return {};
    return shared::descriptorLayout()->split({}, 0, bytes).fields;
}

}  // namespace

void ChannelEditFollow::open(const core::ChannelRecord& channel, const ChannelEditForm& filled) {
    m_opened = channel;
    m_filled = filled;
    // The tracker is replaced as a whole, its base being the descriptor bytes the channel was read
    // with.
    m_fields = platform::FollowedFields(fieldsOf(channel.DescriptorAsRead));
}

std::vector<std::string> ChannelEditFollow::touched(const ChannelEditForm& shown) {
    std::vector<std::string> fields;
    for (const EditValue& v : editValues()) {
        // Marking comes before the query, so a value that differs now is in this result and stays
        // in later ones. Units filled as "bar" and seen here as "psi" remain touched when the user
        // types "bar" again.
        if (!v.Same(shown, m_filled)) m_fields.touch(v.Field);
        if (m_fields.touched(v.Field)) fields.emplace_back(v.Field);
    }
    return fields;
}

// User changes are recorded first, against the old filled form; done later, an edit not yet marked
// would be overwritten by the refill below. A descriptor that is not full size returns the shown
// form and leaves the base as it was.
ChannelEditForm ChannelEditFollow::follow(const core::ChannelRecord& channel,
                                          const shared::ChannelDescriptorTable& table,
                                          const ChannelEditForm& shown, const Fill& fill) {
    (void)touched(shown);
    const auto now = shared::descriptorBytesAsRead(table, m_opened.DescriptorIndex);
    if (now.size() != shared::ChannelDescriptor::kSize) return shown;
    (void)m_fields.follow(fieldsOf(now));
    (void)plot::FollowChannelCopy(m_opened, now);
    ChannelEditForm refill = fill(channel);
    // The name is read from the descriptor bytes, not from the channel record, which may still
    // hold the earlier name.
    refill.Name = platform::fetchText(shared::readRecord<shared::ChannelDescriptor>(now).ChannelName);
    ChannelEditForm next = shown;
    for (const EditValue& v : editValues()) {
        // An untouched value goes into both the next form and the filled form. If the file turns
        // units from "bar" to "kPa" and only the form took it, the next touched() would see a
        // difference and count it as the user's edit. A touched value keeps its old filled entry.
        if (m_fields.touched(v.Field)) continue;
        v.Take(next, refill);
        v.Take(m_filled, refill);
    }
    return next;
}

// Compares the file's descriptor with the one the edited channel would produce, field by field,
// and changes nothing in this object. An empty result means there is nothing to ask here.
std::vector<platform::FileChange> ChannelEditFollow::asked(const core::ChannelRecord& edited,
                                                           const shared::ChannelDescriptorTable& table,
                                                           const std::string& path,
                                                           const platform::WriteIntent& intent) const {
    const std::int16_t index = m_opened.DescriptorIndex;
    const auto now = shared::descriptorBytesAsRead(table, index);
    if (now.size() != shared::ChannelDescriptor::kSize) return {};
    // A descriptor another program gave another name is another channel's now: the save is
    // refused naming both names, whatever this window would ask.
    const auto stored = shared::readRecord<shared::ChannelDescriptor>(now);
    const auto key = shared::descriptorKeyOf(stored.ChannelName);
    // A stored name that matches either the opened record's name or the name in the bytes it was
    // read with counts as the same channel. Without full bytes as read, this test is skipped.
    if (m_opened.DescriptorAsRead.size() == shared::ChannelDescriptor::kSize &&
        key != shared::descriptorKeyOf(m_opened.ChannelName) &&
        key != shared::descriptorKeyOf(
                   shared::readRecord<shared::ChannelDescriptor>(m_opened.DescriptorAsRead).ChannelName))
        return {};
    const auto layout = shared::descriptorLayout();
    const std::string name = shared::descriptorRecordName(index, stored);
    // Both sides are split by one layout with the same name and offset, so a field of one can be
    // looked up in the other by its name.
    const platform::Record file = layout->split(name, shared::descriptorOffset(index), now);
    const platform::Record window =
        layout->split(name, shared::descriptorOffset(index), plot::ChannelDescriptorBytes(edited, table));
    const auto show = layout->show();
    std::vector<platform::FileChange> changes;
    for (const std::string& field : m_fields.askedAtOk(window.fields)) {
        const platform::Field* theirs = file.field(field);
        const platform::Field* mine = window.field(field);
        if (!theirs || !mine) continue;
        const platform::FileChange* confirmed =
            intent.confirmed(platform::FileChange::Kind::Field, path, name, file.offset, field);
        // A confirmation counts only for the file value it was given for. If the user agreed to
        // write over 2 and the file now holds 3, the bytes differ and the question is asked again.
        if (confirmed && confirmed->bytes == theirs->bytes) continue;
        platform::FileChange c;
        c.kind = platform::FileChange::Kind::Field;
        c.path = path;
        c.name = name;
        c.offset = file.offset;
        // These are the file's bytes, not the window's: the test above compares them with the file
        // when the change comes back confirmed.
        c.bytes = theirs->bytes;
        c.why = "it changed since it was read";
        c.field = field;
        c.nowText = show(file, *theirs);
        c.windowText = show(window, *mine);
        changes.push_back(std::move(c));
    }
    return changes;
}

}  // namespace analysis::dialogs
