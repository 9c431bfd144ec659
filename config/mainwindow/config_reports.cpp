/*
 * Turns the loaded car's channel table and the descriptor table into printed lists, with one of
 * five reports chosen by number. PrintConfigReport sets the font and colour, gives the chosen
 * report its own text page and hands the setup listing on to PrintSetupListing. The three
 * definitions reports share one routine that prints title, headings and rows; a row that cannot be
 * printed sends its reason back up, and the report closes with it. The analog report works from
 * the car's table alone and derives each input's label from the channel id. Nothing is kept
 * between calls.
 */
#include "config/mainwindow/config_reports.h"

#include <array>
#include <span>
#include <string>

#include "config/mainwindow/report_text.h"
#include "config/mainwindow/setup_listing.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/text_page.h"
#include "shared/channel_ids.h"
#include "shared/format_helpers.h"

namespace config::mainwindow {

namespace {

using platform::ui::TextPage;

// A type outside 0 to 5 gives empty text instead of reading past the table, so a damaged
// descriptor leaves its filter column blank.
std::string filterText(std::int16_t type) {
    static constexpr std::array<const char*, 6> names = {" -- ",      "Smooth",    "Low-pass",
                                                         "High-pass", "Band-pass", "Band-rej."};
    return type >= 0 && type < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(type)] : "";
}

/// One row of a definitions report; the reason it cannot be printed, or none.
std::optional<std::string> definitionRow(TextPage& p, const ReportSources& s,
                                         const shared::ChannelDescriptor& d, int number,
                                         bool descriptorIndex) {
    // Checked before anything is printed, since the group indexes GroupNames below: a refused row
    // leaves no half-printed line behind.
    if (d.GroupIndex < 0 || d.GroupIndex >= static_cast<int>(shared::kChannelGroupCount)) {
        return "the group " + std::to_string(d.GroupIndex) + " of " + fieldText(d.ChannelName) +
               " lies outside 0 to 9";
    }
    p.at(5, fieldText(d.ChannelName));
    p.at(30, fieldText(d.ChannelUnits));
    p.at(40, s.descriptors->GroupNames[static_cast<std::size_t>(d.GroupIndex)]);
    p.at(50, shared::FormatValue(d.LowerScale));
    p.at(60, shared::FormatValue(d.UpperScale));
    p.at(70, filterText(d.FilterType));
    p.at(80, printedNumber(d.GraphDecimals));
    p.at(90, d.AutoScale != 0 ? "On" : "--");
    p.at(100, platform::Format(number, "000"));
    // The test is for unmasked, so "Y" marks a masked channel.
    p.at(110, shared::IsChannelUnmasked(*s.record, static_cast<std::int16_t>(number)) ? "" : "Y");
    p.at(120, printedNumber(d.DataLength));
    p.at(130, descriptorIndex ? printedNumber(number) : shared::GetChannelTypeName(d.ChannelType));
    return std::nullopt;
}

// Gives none when every row was printed, otherwise the reason of the first row refused; the rows
// before it stay on the page.
std::optional<std::string> definitions(TextPage& p, const ReportSources& s, ReportKind kind) {
    const char* title = kind == ReportKind::ChannelDefinitions ? "Channel Definitions :  ("
                        : kind == ReportKind::EcuDefinitions   ? "ECU Definitions :  ("
                                                               : "All Channel Definitions :  (";
    // The version as stored, all 8 characters.
    std::string version = fieldText(s.descriptors->DscVersion);
    // Makes the text exactly as long as the stored field, so the closing bracket stands in the
    // same column however short the version is.
    version.resize(s.descriptors->DscVersion.size(), ' ');
    p.at(5, title + version + ")");
    p.blankLine();
    printColumns(p, {{5, "Channel"},
                     {30, "Units"},
                     {40, "Group"},
                     {50, "Lower"},
                     {60, "Upper"},
                     {70, "Filter"},
                     {80, "DP's"},
                     {90, "Auto"},
                     {100, "ID"},
                     {110, "Mask"},
                     {120, "Len"},
                     {130, kind == ReportKind::AllDefinitions ? "DefID" : "Type"}});
    p.blankLine();
    if (kind == ReportKind::AllDefinitions) {
        const auto& all = s.descriptors->Descriptors;
        for (std::size_t k = 0; k < all.size(); ++k) {
            if (auto cut = definitionRow(p, s, all[k], static_cast<int>(k), true)) return cut;
        }
        return std::nullopt;
    }
    const int first = kind == ReportKind::EcuDefinitions ? 128 : 0;
    const int last = kind == ReportKind::EcuDefinitions ? 191 : static_cast<int>(shared::kChannelIdCount) - 1;
    for (int id = first; id <= last; ++id) {
        const auto& entry = s.car->Entries[static_cast<std::size_t>(id)];
        // Skipped before definitionRow sees it, so a bad group in a channel the car does not offer
        // cannot cut the report.
        if (entry.Available == 0) continue;
        if (auto cut = definitionRow(p, s, entry, id, false)) return cut;
    }
    return std::nullopt;
}

/// The input label and location of analog channel id k.
std::pair<std::string, std::string> analogInput(int k) {
    // The tests run in ascending order and each relies on the ones before it having returned. LCU
    // numbers run on across the junction boxes: id 17 is LCU.15 (17 - 2) and id 50 is LCU.16 (50 -
    // 34).
    const auto n = [](int v) { return std::to_string(v); };
    if (k == 0) return {"Battery", "Internal"};
    if (k == 1) return {"Lateral G", "Internal"};
    if (k == 2) return {"Box Temp", "Internal"};
    if (k <= 6) return {"LCU." + n(k - 2), "Direct"};
    if (k <= 14) return {"LCU." + n(k - 2), "Card 1"};
    if (k <= 17) return {"LCU." + n(k - 2), "Card 2"};
    if (k <= 49) {
        // Eight inputs to a box, counted from id 18: id 27 gives 9 / 8 + 1 = 2 and 9 % 8 + 1 = 2,
        // so "J2.2" on "JBX #2".
        const int box = (k - 18) / 8 + 1;
        return {"J" + n(box) + "." + n((k - 18) % 8 + 1), "JBX #" + n(box)};
    }
    if (k <= 54) return {"LCU." + n(k - 34), "Card 2"};
    if (k <= 62) return {"LCU." + n(k - 34), "Card 3"};
    // Of the ids analogIds passes, 0 to 63, only 63 gets here.
    return {"Long G", "Internal"};
}

void analogIds(TextPage& p, const ReportSources& s) {
    p.at(5, "Analog ID's");
    p.blankLine();
    printColumns(p, {{5, "Input"}, {30, "Channel"}, {45, "Type"}, {60, "ID"}, {75, "Pin"}});
    p.blankLine();
    for (int k = 0; k < 64; ++k) {
        const auto& entry = s.car->Entries[static_cast<std::size_t>(k)];
        if (entry.Available == 0) continue;
        const auto [label, location] = analogInput(k);
        printColumns(p, {{5, fieldText(entry.ChannelName)},
                         {30, label},
                         {45, location},
                         {60, platform::Format(k, "000")},
                         {75, shared::GetInputPinName(static_cast<std::int16_t>(k))}});
        // A gap after the last input of each card and junction box.
        for (int end : {6, 14, 17, 25, 33, 41, 49, 54}) {
            // These ids are upper bounds of ranges in analogInput; a change to the ranges there
            // has to be made here too.
            if (k == end) p.blankLine();
        }
    }
}

}  // namespace

// The pointers in `sources` are followed unchecked: the definitions reports need the record and
// descriptors, and kinds 1 and 4 the car table as well; the analog report needs only the car
// table.
void PrintConfigReport(platform::ui::DrawSurface& printer, int kind, const ReportSources& sources,
                       const std::function<void()>& newPage) {
    auto font = printer.font();
    font.pointSize = 8;
    printer.setFont(font);
    printer.setForeColor(platform::ui::kBlack);
    // No case matches a number outside the enumeration and there is no default, so such a kind
    // falls through with only the printer's font and colour changed.
    const auto which = static_cast<ReportKind>(kind);
    switch (which) {
    case ReportKind::SetupListing: {
        TextPage page(printer, 100, newPage);
        PrintSetupListing(page, printer, sources);
        return;
    }
    case ReportKind::ChannelDefinitions:
    case ReportKind::AllDefinitions:
    case ReportKind::EcuDefinitions: {
        TextPage page(printer, 200, newPage);
        // The reason goes on the same page object, so it follows the last row printed.
        if (auto cut = definitions(page, sources, which)) printIncomplete(page, *cut);
        return;
    }
    case ReportKind::AnalogIds: {
        TextPage page(printer, 200, newPage);
        analogIds(page, sources);
        return;
    }
    }
}

}  // namespace config::mainwindow
