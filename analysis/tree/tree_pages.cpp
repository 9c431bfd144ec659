/*
 * Turns the tree's current selection into plain values for display: a details grid, a property
 * grid and a grouped list of channels not yet shown. Each call builds a fresh result; the outing
 * number comes from the session, the lap from the outing and the channel from the folder. Captions
 * are filled in first and values afterwards, so a selection that leads nowhere still gives a
 * complete grid with empty cells. Rows are addressed by fixed numbers, so the captions, the value
 * assignments and the section lists have to be changed together.
 */
#include "analysis/tree/tree_pages.h"

#include <cstdio>

#include "analysis/core/laps.h"
#include "analysis/core/record_access.h"
#include "analysis/mainwindow/recent_files.h"
#include "analysis/plot/value_text.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "shared/channel_ids.h"
#include "shared/format_helpers.h"
#include "shared/type_ahead.h"

namespace analysis::tree {
namespace {

constexpr const char* kBoxRoom = "      ";  // room for the colour box over the cell

// The final true sets the row's Heading flag, and the value cell stays empty.
GridRow heading(const char* name) { return {std::string(" +   ") + name, "", true}; }

// The width is deduced from the array, so the whole fixed-size field is passed on and no
// terminating zero is needed.
template <std::size_t N>
std::string storedText(const std::array<char, N>& field) {
    return platform::fetchText(std::span<const char>(field.data(), N));
}

// Only -1, all bits set, reads as true; a stored 1 gives "False".
std::string boolText(std::int16_t value) { return value == -1 ? "True" : "False"; }

// Has to be asked before a stored index is used on the palette, since records can hold values
// outside it. Negative indexes fail here too.
bool validColour(std::int32_t index) {
    return index >= 0 && index < static_cast<std::int32_t>(shared::kPaletteSize);
}

}  // namespace

// Rows 0, 4, 12, 16 and 22 are headings, and detailsSectionRows repeats these numbers. Inserting a
// row means renumbering the values below and that list as well.
DetailsPage UpdateDetails(const OutingTree& tree, const shared::Palette& palette) {
    DetailsPage page;
    auto& r = page.Rows;
    r[0] = heading("Outing");
    r[1].Label = "File";
    r[2].Label = "Date";
    r[3].Label = "Color";
    r[4] = heading("Details");
    r[5].Label = "Driver";
    r[6].Label = "Chassis";
    r[7].Label = "Track";
    r[8].Label = "Laps";
    r[9].Label = "Fast Lap";
    r[10].Label = "Comment 1";
    r[11].Label = "Comment 2";
    r[12] = heading("Lap Info");
    r[13].Label = "Lap";
    r[14].Label = "Lap Time";
    r[15].Label = "Lap Color";
    r[16] = heading("Channel");
    r[17].Label = "Channel";
    r[18].Label = "Units";
    r[19].Label = "Color";
    r[20].Label = "Filter";
    r[21].Label = "Rate";
    r[22] = heading("System");
    r[23].Label = "LCU";
    r[24].Label = "Memory";
    r[25].Label = "Cyclic";
    r[26].Label = "Resets";
    r[27].Label = "Firmware";
    r[28].Label = "Checksum";

    core::FolderRecord& f = tree.folder();
    core::OutingRecord* o = core::outingAt(f, tree.session().CurrentOuting);
    // With no outing in the slot, or one that is not loaded, the captions go back with empty
    // values and no colour boxes.
    if (!o || !o->Loaded) return page;
    core::OutingRecord& outing = *o;
    // Read once so that the fast lap and the current lap are written in the same form, as a time
    // or as a speed.
    const plot::LapDisplay display = tree.lapDisplay();

    r[1].Value = o->OutingLabel;
    r[2].Value = o->DateText;
    // One colour stands for the whole outing when its laps share it; otherwise the index falls
    // outside the palette and the row says "None".
    const std::int16_t outingColour = tree.OutingColorSet(tree.session().CurrentOuting);
    if (validColour(outingColour)) {
        // The false clears the box's None flag, which makes the box appear. Boxes that are not
        // assigned keep None set.
        page.Boxes[0] = {false, palette[static_cast<std::size_t>(outingColour)]};
        r[3].Value = kBoxRoom + shared::GetColorName(page.Boxes[0].Colour);
    } else {
        // The blanks are kept even without a box, so that "None" lines up with the colour names in
        // other rows.
        r[3].Value = std::string(kBoxRoom) + "None";
    }
    r[5].Value = storedText(o->Driver);
    r[6].Value = storedText(o->Car);
    r[7].Value = storedText(o->Track);
    // The lap numbers the tree and the "Lap" row label the laps with.
    r[8].Value = std::to_string(o->CountedLaps) + "-" + std::to_string(o->CountedLaps + o->LapCount - 1);
    // Shows the fast lap's time or speed, not its number.
    r[9].Value = plot::FormatLapTimeOrSpeed(display, core::LapTimeMs(*o, o->FastLap));
    r[10].Value = storedText(o->Comment1);
    r[11].Value = storedText(o->Comment2);
    // If the current lap does not exist in this outing, rows 13 to 15 stay empty and the rest is
    // still filled in.
    if (const core::LapRecord* lap = core::lapAt(outing, o->CurrentLap)) {
        // Adds the zero-based index to the first lap's number: 1 + 2 gives lap 3.
        r[13].Value = std::to_string(o->CountedLaps + o->CurrentLap);
        r[14].Value = plot::FormatLapTimeOrSpeed(display, core::LapTimeMs(*o, o->CurrentLap));
        if (validColour(lap->LapColourIndex)) {
            page.Boxes[1] = {false, palette[lap->LapColourIndex]};
            r[15].Value = kBoxRoom + shared::GetColorName(page.Boxes[1].Colour);
        } else {
            r[15].Value = std::string(kBoxRoom) + "None";
        }
    }
    // The current channel belongs to the folder, so the index may have been chosen in a different
    // outing. If this one has no such channel, rows 17 to 21 stay empty.
    if (const core::ChannelRecord* ch = core::channelAt(outing, f.CurrentChannel)) {
        r[17].Value = storedText(ch->ChannelName);
        r[18].Value = storedText(ch->Units);
        // Uses the channel's colour on the current lap, which can differ from the colour in its
        // channel record. Unlike the outing and lap rows, a missing colour leaves this cell empty
        // instead of writing "None".
        if (const core::LapChannelRecord* lc = core::lapChannelAt(outing, o->CurrentLap, f.CurrentChannel);
            lc && validColour(lc->ColourIndex)) {
            page.Boxes[2] = {false, palette[static_cast<std::size_t>(lc->ColourIndex)]};
            r[19].Value = kBoxRoom + shared::GetColorName(page.Boxes[2].Colour);
        }
        r[20].Value = shared::GetFilterName(ch->FilterType);
        // The rate is stored in samples per millisecond, so 0.1 becomes "100 Hz".
        r[21].Value = platform::Format(ch->SampleRate * 1000.0f, "0") + " Hz";
    }
    r[23].Value = std::to_string(o->LoggerSerial);
    // The code counts steps of 512 KB, and dividing by 1024 gives megabytes: 8 becomes "4.0 MB".
    // The cast to float keeps halves, so a code of 1 gives 0.5 and not 0.
    r[24].Value = platform::Format(static_cast<float>(o->MemorySizeCode) * 512.0f / 1024.0f, "0.0") + " MB";
    r[25].Value = std::to_string(o->WrapFlag);
    r[26].Value = std::to_string(o->ResetCount);
    r[27].Value = platform::Format(static_cast<double>(o->FirmwareWord), "0.0");
    char hex[8];
    // Going through uint16_t keeps the text at four digits for a negative word too: -1 prints as
    // FFFF and not FFFFFFFF. Four digits and the terminator fit in the buffer of eight.
    std::snprintf(hex, sizeof hex, "%04X",
                  static_cast<unsigned>(static_cast<std::uint16_t>(o->ChecksumWord)));
    r[28].Value = std::string(hex) + "H";
    return page;
}

// Lists the rows from just below a heading to just before the next one. A row number that is not a
// heading gives an empty list.
std::vector<int> detailsSectionRows(int headingRow) {
    switch (headingRow) {
    case 0: return {1, 2, 3};
    case 4: return {5, 6, 7, 8, 9, 10, 11};
    case 12: return {13, 14, 15};
    case 16: return {17, 18, 19, 20, 21};
    case 22: return {23, 24, 25, 26, 27, 28};
    default: return {};
    }
}

PropertiesPage UpdateProperties(const OutingTree& tree, const shared::Palette& palette) {
    core::FolderRecord& f = tree.folder();
    core::OutingRecord* o = core::outingAt(f, tree.session().CurrentOuting);
    // The channel is looked up only in a loaded outing; otherwise the null pointer asks
    // ChannelProperties for a page of captions.
    const core::ChannelRecord* ch = o && o->Loaded ? core::channelAt(*o, f.CurrentChannel) : nullptr;
    return ChannelProperties(ch, palette, tree.session().Descriptors.GroupNames);
}

// Works from a channel record alone, without a tree. The record may be null, while the palette and
// group names are needed in either case.
PropertiesPage ChannelProperties(const core::ChannelRecord* ch, const shared::Palette& palette,
                                 const std::array<std::string, 10>& groups) {
    PropertiesPage page;
    auto& r = page.Rows;
    // A label's position is its row number, and the values below rely on it. There must be exactly
    // kPropertyRows entries: more will not compile, and fewer leave null pointers that cannot be
    // turned into strings.
    static constexpr std::array<const char*, kPropertyRows> kLabels = {"General",
                                                                       "Label",
                                                                       "Tag Name",
                                                                       "Units",
                                                                       "Color",
                                                                       "Group",
                                                                       "Type",
                                                                       "Scales",
                                                                       "Auto Scale",
                                                                       "Graph Decimals",
                                                                       "Dash Precision",
                                                                       "Scale Lower",
                                                                       "Scale Upper",
                                                                       "Screen Max",
                                                                       "Screen Min",
                                                                       "Events",
                                                                       "Event Marker",
                                                                       "Event Limit",
                                                                       "Min/Max",
                                                                       "Event Type",
                                                                       "Filter",
                                                                       "Filter Type",
                                                                       "Filter High",
                                                                       "Filter Kernel",
                                                                       "Filter Low",
                                                                       "Filter Points",
                                                                       "Filter Window",
                                                                       "FFT",
                                                                       "FFT AutoScale",
                                                                       "FFT Decimals",
                                                                       "FFT Scale Lower",
                                                                       "FFT Scale Upper",
                                                                       "System",
                                                                       "Enabled",
                                                                       "Security",
                                                                       "Data Length",
                                                                       "Record Number",
                                                                       "Channel ID"};
    for (int i = 0; i < kPropertyRows; ++i)
        r[static_cast<std::size_t>(i)].Label = kLabels[static_cast<std::size_t>(i)];
    // Replaces the whole row, so it has to follow the loop above; in the other order the plain
    // label would overwrite the heading's mark.
    for (int h : kPropertyHeadings)
        r[static_cast<std::size_t>(h)] = heading(kLabels[static_cast<std::size_t>(h)]);
    // Set before the null check, so the row reads "True" even when there is no channel.
    r[33].Value = "True";
    if (!ch) return page;
    auto num = [](auto v) { return platform::cstr(v); };
    // These fields are padded with blanks to their full width, which trimmedField removes before
    // display.
    r[1].Value = trimmedField(ch->ChannelName);
    r[2].Value = trimmedField(ch->ShortName);
    r[3].Value = trimmedField(ch->Units);
    // This grid shows the channel record's own colour, whereas the details grid shows the one for
    // the current lap.
    if (validColour(ch->ColourIndex)) {
        page.Box = {false, palette[static_cast<std::size_t>(ch->ColourIndex)]};
        r[4].Value = kBoxRoom + shared::GetColorName(page.Box.Colour);
    }
    // A group number outside the ten names leaves the cell empty.
    if (ch->GroupIndex >= 0 && static_cast<std::size_t>(ch->GroupIndex) < groups.size())
        r[5].Value = groups[static_cast<std::size_t>(ch->GroupIndex)];
    r[6].Value = shared::GetChannelTypeName(ch->ChannelType);
    r[8].Value = boolText(ch->AutoScale);
    r[9].Value = num(ch->Decimals);
    r[10].Value = num(ch->DashPrecision);
    r[11].Value = num(ch->ScaleMinimum);
    r[12].Value = num(ch->ScaleMaximum);
    r[13].Value = num(ch->TileTopPercent);
    r[14].Value = num(ch->TileBottomPercent);
    r[16].Value = boolText(ch->EventFlag);
    r[17].Value = num(ch->EventLimit);
    // The 256 bit is tested first, so a condition with both bits set reads "Min". The remaining
    // bits play no part here; the next row gets the whole word and names the comparison.
    r[18].Value = (ch->EventCondition & 256) ? "Min" : (ch->EventCondition & 512) ? "Max" : "None";
    r[19].Value = mainwindow::EventConditionName(ch->EventCondition);
    r[21].Value = shared::GetFilterName(ch->FilterType);
    r[22].Value = num(ch->HighCutoff);
    r[23].Value = num(ch->KernelLength);
    r[24].Value = num(ch->LowCutoff);
    r[25].Value = num(ch->SmoothPoints);
    r[26].Value = mainwindow::FFTWindowName(ch->FilterWindow);
    r[28].Value = boolText(ch->FftAutoScale);
    r[29].Value = num(ch->FftDecimals);
    r[30].Value = num(ch->FftScaleMinimum);
    r[31].Value = num(ch->FftScaleMaximum);
    r[34].Value = boolText(ch->Security);
    r[35].Value = num(ch->BytesPerSample);
    r[36].Value = num(ch->DescriptorIndex);
    r[37].Value = num(ch->ChannelId);
    return page;
}

// Gives a position from 0 to 7 in the list's groups. Id 63 is in class 1 and gives 0, id 230 lies
// within 192 to 255 and gives 4, and id 1027 gives 7.
int availableGroupOf(std::int16_t id) {
    const std::int16_t channelClass = shared::ChannelClass(id);
    // Class 5 holds the on-board math and expansion ids and every id above the classes.
    if (channelClass == 5 && (id < 192 || id > 255)) return 7;
    // Classes count from 1 and groups from 0. The caller uses the result directly as an array
    // index, so the class must be at least 1.
    return channelClass - 1;
}

// Collects the channels that pass the filter and are not shown on the current lap. Within a group
// they keep the outing's channel order.
AvailableChannels DisplayChannels(const OutingTree& tree, const std::string& filter) {
    AvailableChannels list;
    list.RootText = filter.empty() ? "Available Channels" : "Filtered Channels";
    core::OutingRecord* o = core::outingAt(tree.folder(), tree.session().CurrentOuting);
    if (!o || !o->Loaded) return list;
    // ChannelCount keeps out spare records stored after the real channels, and the size check
    // covers a count larger than the vector.
    for (std::int16_t i = 0; i < o->ChannelCount && static_cast<std::size_t>(i) < o->Channels.size(); ++i) {
        const core::ChannelRecord& ch = o->Channels[static_cast<std::size_t>(i)];
        // The name is compared with its padding still on, from its first character: "RPM" finds
        // "rpm" but not "Engine RPM". An empty filter lets the names through.
        if (!shared::matchesPaddedName(platform::fetchText(ch.ChannelName), filter)) continue;
        // Only the current lap is looked at, so a channel shown on another lap is still offered.
        // If the lap has no entry for the channel, it counts as not shown.
        const core::LapChannelRecord* lc = core::lapChannelAt(*o, o->CurrentLap, i);
        if (lc && lc->Shown) continue;
        // The entry carries the channel's index, which ShowAvailableChannel expects back, while
        // the id only picks the group. Index 0 is tagged "000".
        list.Groups[static_cast<std::size_t>(availableGroupOf(ch.ChannelId))].push_back(
            {i, threeDigits(i), trimmedField(ch.ChannelName)});
    }
    return list;
}

}  // namespace analysis::tree
