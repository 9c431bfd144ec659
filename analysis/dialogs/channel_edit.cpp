/*
 * Turns a channel record into the texts, list items and check boxes of an edit form, turns the
 * edited form back into a record, and spreads the result over loaded outings. The caller keeps the
 * form as fillChannelEdit made it beside the one the user edits, since editedRecord compares the
 * two to tell which values to take. applyChannelEdit starts from the current outing's channel,
 * copies the fields of the chosen scope to the matching channel of each outing it reaches, and can
 * then store the channel as a default.
 */
#include "analysis/dialogs/channel_edit.h"

#include <algorithm>

#include "analysis/dialogs/descriptor_write.h"
#include "analysis/core/record_access.h"
#include "analysis/plot/channel_lookup.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/format_helpers.h"

namespace analysis::dialogs {
namespace {

// Indexed by option number: option 3 stands for bit 4, and option 0 for no bit at all.
constexpr std::int16_t kConditionBits[] = {0, 1, 2, 4, 8, 16, 32};
// The two markers share EventCondition with the bits above and overlap none of them, so adding is
// the same as combining: option 3 with the minimum marker is 4 + 256 = 260.
constexpr std::int16_t kMinimumMarker = 256;
constexpr std::int16_t kMaximumMarker = 512;

// The lowest set bit wins: a condition of 12 (4 + 8) shows as option 3. The form cannot hold the
// second bit, which is why editedRecord leaves an untouched condition alone.
std::int16_t conditionOption(std::int16_t condition) {
    for (std::int16_t option = 1; option <= 6; ++option)
        if (condition & kConditionBits[option]) return option;
    return 0;
}

// A value outside the list becomes -1, no item; itemOr later takes that as "keep what is stored".
std::int16_t listItem(std::int16_t value, std::int16_t count) {
    return (value >= 0 && value < count) ? value : -1;
}

/// A float box: the stored value when its text is as filled and the user did not set it, else
/// the number typed.
float floatOf(const std::string& filled, const std::string& now, float stored, bool set) {
    // Text left as filled is not parsed, so digits lost in formatting cannot alter the stored
    // number.
    return now == filled && !set ? stored : static_cast<float>(platform::Val(now));
}

/// A 16-bit percentage box, rounded halves to even and held within the field.
std::int16_t percentOf(const std::string& filled, const std::string& now, std::int16_t stored, bool set) {
    if (now == filled && !set) return stored;
    // 2.5 gives 2 and 3.5 gives 4; 40000 is held at 32767. The clamp has to come before the cast,
    // because converting a double outside the 16-bit range is undefined.
    const double v = platform::roundHalfEven(platform::Val(now));
    return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

std::int16_t itemOr(std::int16_t item, std::int16_t stored) { return item >= 0 ? item : stored; }

// Reading takes any nonzero word as set, but writing knows just these two values, so a flag is
// rewritten only when it was changed or touched.
std::int16_t flag(bool b) { return b ? core::kTrue : core::kFalse; }

}  // namespace

// Use the result twice: one copy to edit, one left as it is for editedRecord. A text formatted
// differently in either copy would count as an edit.
ChannelEditForm fillChannelEdit(const core::ChannelRecord& c) {
    ChannelEditForm f;
    f.Name = platform::fetchText(c.ChannelName);
    f.Units = platform::fetchText(c.Units);
    f.GroupItem = listItem(c.GroupIndex, kGroupItems);
    f.ScaleLower = shared::FormatValue(c.ScaleMinimum);
    f.ScaleUpper = shared::FormatValue(c.ScaleMaximum);
    f.AutoScale = c.AutoScale != 0;
    f.ScreenMin = shared::FormatValue(c.TileBottomPercent);
    f.ScreenMax = shared::FormatValue(c.TileTopPercent);
    f.ColourIndex = c.ColourIndex;
    f.DecimalsItem = listItem(c.Decimals, kDecimalsItems);
    f.PrecisionItem = listItem(c.DashPrecision, kPrecisionItems);
    f.EventEnabled = c.EventFlag != 0;
    f.EventThreshold = shared::FormatValue(c.EventLimit);
    f.ConditionOption = conditionOption(c.EventCondition);
    f.Minimum = (c.EventCondition & kMinimumMarker) != 0;
    f.Maximum = (c.EventCondition & kMaximumMarker) != 0;
    f.FftScaleLower = shared::FormatValue(c.FftScaleMinimum);
    f.FftScaleUpper = shared::FormatValue(c.FftScaleMaximum);
    f.FftAutoScale = c.FftAutoScale != 0;
    f.FftDecimalsItem = listItem(c.FftDecimals, kDecimalsItems);
    return f;
}

// The levels do not nest: id 64 may be renamed at level 0 but not at level 1, which starts at id
// 128. An unknown level allows nothing. editedRecord does not ask this function, so a caller has
// to apply it before passing a new name on.
bool channelNameEditable(std::int16_t accessLevel, std::int16_t id) {
    switch (accessLevel) {
    case 0: return (id >= 64 && id <= 69) || id == 83 || id == 84;
    case 1: return id >= 128;
    case 2:
    case 3: return true;
    default: return false;
    }
}

core::ChannelRecord editedRecord(const core::ChannelRecord& c, const ChannelEditForm& filled,
                                 const ChannelEditForm& f, std::span<const std::string> touched) {
    // Field names are matched exactly against the literals used below. A name in the touched list
    // that matches none of them has no effect, and its field is then taken only if its value
    // differs from the filled form.
    const auto set = [&](std::string_view field) {
        return std::find(touched.begin(), touched.end(), field) != touched.end();
    };
    // A value the user neither set nor changed keeps what the channel holds, to the bit (a flag
    // word, a condition of several bits, a list entry the list lacks).
    const auto take = [&](bool changed, std::string_view field) { return changed || set(field); };
    // Starting from a copy carries over everything the form does not show, such as the short name
    // and the calibration.
    core::ChannelRecord r = c;
    if (take(f.Name != filled.Name, "name")) platform::storeText(r.ChannelName, f.Name);
    if (take(f.Units != filled.Units, "units")) platform::storeText(r.Units, f.Units);
    if (take(f.GroupItem != filled.GroupItem, "group")) r.GroupIndex = itemOr(f.GroupItem, c.GroupIndex);
    r.ScaleMinimum = floatOf(filled.ScaleLower, f.ScaleLower, c.ScaleMinimum, set("lower scale"));
    r.ScaleMaximum = floatOf(filled.ScaleUpper, f.ScaleUpper, c.ScaleMaximum, set("upper scale"));
    r.TileBottomPercent = percentOf(filled.ScreenMin, f.ScreenMin, c.TileBottomPercent, set("tile bottom"));
    r.TileTopPercent = percentOf(filled.ScreenMax, f.ScreenMax, c.TileTopPercent, set("tile top"));
    if (take(f.AutoScale != filled.AutoScale, "auto scale")) r.AutoScale = flag(f.AutoScale);
    if (take(f.DecimalsItem != filled.DecimalsItem, "decimals"))
        r.Decimals = itemOr(f.DecimalsItem, c.Decimals);
    if (take(f.PrecisionItem != filled.PrecisionItem, "dash decimals"))
        r.DashPrecision = itemOr(f.PrecisionItem, c.DashPrecision);
    if (take(f.ColourIndex != filled.ColourIndex, "colour")) r.ColourIndex = f.ColourIndex;
    if (take(f.EventEnabled != filled.EventEnabled, "events")) r.EventFlag = flag(f.EventEnabled);
    r.EventLimit = floatOf(filled.EventThreshold, f.EventThreshold, c.EventLimit, set("event threshold"));
    // Three controls share one stored word, so a change to any of them rewrites it whole. With 12
    // stored and option 3 shown, ticking the minimum marker gives 4 + 256 = 260, and bit 8 is
    // gone.
    const bool conditionChanged = f.ConditionOption != filled.ConditionOption ||
                                  f.Minimum != filled.Minimum || f.Maximum != filled.Maximum;
    if (take(conditionChanged, "event condition")) {
        // An option outside 0 to 6 becomes 0, as it would otherwise index past the seven table
        // entries.
        const std::int16_t option =
            (f.ConditionOption >= 0 && f.ConditionOption <= 6) ? f.ConditionOption : 0;
        r.EventCondition = static_cast<std::int16_t>(
            kConditionBits[option] + (f.Minimum ? kMinimumMarker : 0) + (f.Maximum ? kMaximumMarker : 0));
    }
    r.FftScaleMinimum =
        floatOf(filled.FftScaleLower, f.FftScaleLower, c.FftScaleMinimum, set("spectrum lower scale"));
    r.FftScaleMaximum =
        floatOf(filled.FftScaleUpper, f.FftScaleUpper, c.FftScaleMaximum, set("spectrum upper scale"));
    if (take(f.FftAutoScale != filled.FftAutoScale, "spectrum auto scale"))
        r.FftAutoScale = flag(f.FftAutoScale);
    if (take(f.FftDecimalsItem != filled.FftDecimalsItem, "spectrum decimals"))
        r.FftDecimals = itemOr(f.FftDecimalsItem, c.FftDecimals);
    return r;
}

namespace {

// The Channel scope takes all four blocks, each other scope just its own. A new editable field
// needs a line here as well as in editedRecord, or an edit to it would never reach the outings.
void copyScope(core::ChannelRecord& r, const core::ChannelRecord& e, EditScope scope) {
    if (scope == EditScope::Channel) {
        r.ChannelName = e.ChannelName;
        r.Units = e.Units;
        r.GroupIndex = e.GroupIndex;
        r.DashPrecision = e.DashPrecision;
        r.ColourIndex = e.ColourIndex;
    }
    if (scope == EditScope::Channel || scope == EditScope::GraphScale) {
        r.ScaleMinimum = e.ScaleMinimum;
        r.ScaleMaximum = e.ScaleMaximum;
        r.TileBottomPercent = e.TileBottomPercent;
        r.TileTopPercent = e.TileTopPercent;
        r.AutoScale = e.AutoScale;
        r.Decimals = e.Decimals;
    }
    if (scope == EditScope::Channel || scope == EditScope::Events) {
        r.EventFlag = e.EventFlag;
        r.EventLimit = e.EventLimit;
        r.EventCondition = e.EventCondition;
    }
    if (scope == EditScope::Channel || scope == EditScope::FftScale) {
        r.FftScaleMinimum = e.FftScaleMinimum;
        r.FftScaleMaximum = e.FftScaleMaximum;
        r.FftAutoScale = e.FftAutoScale;
        r.FftDecimals = e.FftDecimals;
    }
}

}  // namespace

platform::Status applyChannelEdit(const plot::PlotContext& context, std::int16_t channel,
                                  const ChannelEditForm& filled, const ChannelEditForm& form, EditScope scope,
                                  bool storeDefault, platform::WriteIntent intent,
                                  const core::ChannelRecord* opened, std::span<const std::string> touched) {
    const core::ChannelRecord* edited = plot::channelOf(context, context.session.CurrentOuting, channel);
    if (!edited) return platform::Status::fail(platform::ErrorCode::OutOfRange, kUnableToWriteDescriptorText);
    // A copy by value: the record it was made from may itself be overwritten in the loop below,
    // and all outings must get the same result.
    const core::ChannelRecord e = editedRecord(*edited, filled, form, touched);
    // Outings are matched by short name, because the same channel can sit at a different index in
    // each. One without a match is skipped.
    const std::string key = platform::fetchText(e.ShortName);
    ChannelRecordBackup backup;
    for (std::size_t n = 0; n < context.session.Folders.size(); ++n) {
        core::FolderRecord& folder = context.session.Folders[n];
        const bool current = static_cast<std::int16_t>(n) == context.session.CurrentFolder;
        // The Channel scope reaches the current folder and all others in use; the narrower scopes
        // stay in the current folder.
        if (scope == EditScope::Channel ? !folder.InUse && !current : !current) continue;
        for (auto& outing : folder.Outings) {
            if (!outing.Loaded) continue;
            core::ChannelRecord* r = core::channelAt(outing, plot::FindChannel(outing, key));
            if (!r) continue;
            // Kept before copyScope overwrites the record, so the backup holds the values from
            // before the edit.
            backup.keep(*r);
            copyScope(*r, e, scope);
        }
    }
    // Without a default to store, the edit ends here, made in the loaded records only.
    if (!storeDefault) return {};
    // Edit Channel stores the channel at every OK: only an edit made there is written. A dialog's
    // "Make Global" asks for the channel as it stands, local edits made before included.
    const StoreWhen when = scope == EditScope::Channel ? StoreWhen::Edited : StoreWhen::NotDescriptors;
    return storeChannelDefault(context, channel, backup, when, intent, opened);
}

}  // namespace analysis::dialogs
