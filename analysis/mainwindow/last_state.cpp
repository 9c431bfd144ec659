/*
 * Writes which outings, laps and channels are shown in each folder to the settings store, and
 * reopens them from there. Saving replaces the whole stored state inside one transaction and
 * commits only when the rows differ from before. Reading opens each stored file into its slot
 * through the caller's steps, then marks its laps and channels as shown and sets the folder's
 * datum. The two halves meet in KeptOutings: the reader puts there the rows of an outing it could
 * not open, and the next save writes them back.
 */
#include "analysis/mainwindow/last_state.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "analysis/mainwindow/settings_values.h"
#include "platform/core/file_state.h"
#include "platform/core/number_rules.h"
#include "platform/core/settings_store.h"
#include "shared/share_answer.h"

namespace analysis::mainwindow {
namespace {

constexpr const char* kLastState = "LastState";

std::string folderKey(int k) { return std::string(kLastState) + "\\F" + std::to_string(k); }
// Outing 2 of folder 0 is stored under "LastState\F0\Outing2", below its folder's own section
// "LastState\F0".
std::string outingKey(int k, int n) { return folderKey(k) + "\\Outing" + std::to_string(n); }

// Pads with zeros, 7 giving "007". The fixed width matters: restoreLap cuts lap and channel
// numbers out by position.
std::string threeDigits(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", v);
    return buf;
}

// One stored lap value onto an opened outing; false when the lap does not exist in it.
bool restoreLap(core::OutingRecord& outing, const std::string& name, const std::string& data, bool laterLap,
                std::int16_t& lastLap, std::int16_t& lastChannel) {
    // A name such as "Lap012,5" has the lap number at positions 3 to 5, the comma at 6 and the
    // colour from 7. A name too short to hold the lap number is refused.
    if (name.size() < 6) return false;
    const double lapValue = platform::Val(name.substr(3, 3));
    if (lapValue < 0 || lapValue >= outing.LapCount) return false;
    const auto l = static_cast<std::size_t>(lapValue);
    // LapCount can exceed the lap records actually held, so the vector's size is checked as well
    // before indexing. A lap without channel records counts as missing.
    if (l >= outing.Laps.size() || outing.Laps[l].Channels.empty()) return false;
    core::LapRecord& lap = outing.Laps[l];
    lap.Shown = core::kTrue;
    if (name.find(',') != std::string::npos && name.size() > 7) {
        // A stored -1 stands for kOwnChannelColours, as SaveLastState writes it. A name without a
        // colour leaves the lap's colour index alone.
        const auto colour = static_cast<std::int32_t>(platform::Val(name.substr(7, 2)));
        lap.LapColourIndex = static_cast<std::uint16_t>(colour == -1 ? core::kOwnChannelColours : colour);
    }
    lastLap = static_cast<std::int16_t>(l);
    // Each entry is three digits and a comma, so the step is four. "003,012," gives 3 at position
    // 0 and 12 at position 4; at 8 no comma is left and the loop ends. An empty list shows the lap
    // with no channel added.
    for (std::size_t p = 0; data.find(',', p) != std::string::npos; p += 4) {
        const auto c = static_cast<std::int32_t>(platform::Val(data.substr(p, 3)));
        // A channel the outing no longer has is passed over, and the rest of the list is still
        // restored.
        if (c < 0 || c >= outing.ChannelCount || static_cast<std::size_t>(c) >= lap.Channels.size()) continue;
        core::LapChannelRecord& channel = lap.Channels[static_cast<std::size_t>(c)];
        channel.Shown = core::kTrue;
        // From the folder's second restored lap on, a listed channel moves one palette place on
        // from its own index, which sets it apart from the first lap's.
        if (laterLap) channel.ColourIndex = NextPaletteIndex(channel.ColourIndex);
        lastChannel = static_cast<std::int16_t>(c);
    }
    return true;
}

// Every value of the last state, section by section in a fixed order, each section's values
// in their stored order: what the reopening reads.
std::vector<std::vector<std::pair<std::string, std::string>>> storedLastState(
    const platform::SettingsStore& store) {
    // Sections without values add an empty list too, so two snapshots have the same length and can
    // be compared place by place.
    std::vector<std::vector<std::pair<std::string, std::string>>> rows;
    for (int k = 0; k < core::kFolderCount; ++k) {
        rows.push_back(store.getAllSettings(analysisSection(folderKey(k))));
        for (int n = 0; n < core::kOutingSlots; ++n)
            rows.push_back(store.getAllSettings(analysisSection(outingKey(k, n))));
    }
    return rows;
}

}  // namespace

std::int16_t NextPaletteIndex(std::int32_t index) {
    // Wraps within 0 to 19: 18 gives 19, and 19 or more gives 0.
    return static_cast<std::int16_t>(index >= 19 ? 0 : index + 1);
}

platform::Status SaveLastState(platform::SettingsStore& store, const core::AnalysisSession& session) {
    platform::SettingsStore::Transaction change(store);
    if (!change.started()) return change.started();
    // Must be taken before the delete below, as the comparison at the end needs the rows as they
    // stood.
    const auto before = storedLastState(store);
    if (auto st = store.deleteSection(analysisSection(kLastState)); !st) return st;
    // Counts only the folders in use: with folders 0 and 2 in use, folder 2 is stored as F1.
    int k = 0;
    for (const core::FolderRecord& folder : session.Folders) {
        if (!folder.InUse) continue;
        // Counts the stored outings, kept ones included, so the stored places have no gaps. With
        // slots 1 and 3 loaded and none kept, they become Outing0 and Outing1, and a datum of 3 is
        // stored as 1. The datum stays -1 when its outing is not loaded.
        int n = 0;
        std::int16_t datum = -1;
        for (int o = 0; o < core::kOutingSlots; ++o) {
            const core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(o)];
            // An outing whose file could not be read in this run stays stored as it was.
            for (const auto& kept : folder.KeptOutings) {
                if (kept.Slot != o) continue;
                // The rows go back as they were read, file name included. If the slot has since
                // been given another outing, both are stored, the kept one first.
                SectionValues v(store, outingKey(k, n++));
                for (const auto& [name, text] : kept.Values)
                    if (auto st = v.saveText(name, text); !st) return st;
            }
            if (!outing.Loaded) continue;
            // The datum is stored as the outing's place among the stored ones, which is the
            // slot it is reopened into.
            if (folder.DatumOuting == o) datum = static_cast<std::int16_t>(n);
            SectionValues v(store, outingKey(k, n));
            if (auto st = v.saveText("FileName", outing.DataFilePath); !st) return st;
            const int laps = std::min<int>(outing.LapCount, static_cast<int>(outing.Laps.size()));
            for (int l = 0; l < laps; ++l) {
                const core::LapRecord& lap = outing.Laps[static_cast<std::size_t>(l)];
                if (!lap.Shown) continue;
                std::string list;
                const int channels =
                    std::min<int>(outing.ChannelCount, static_cast<int>(lap.Channels.size()));
                for (int c = 0; c < channels; ++c) {
                    if (lap.Channels[static_cast<std::size_t>(c)].Shown) list += threeDigits(c) + ",";
                }
                const int colour = lap.LapColourIndex == core::kOwnChannelColours ? -1 : lap.LapColourIndex;
                // Lap 12 with colour index 5 and channels 3 and 7 shown becomes "Lap012,5" with
                // the value "003,007,". A lap shown without channels is stored with an empty list.
                if (auto st = v.saveText("Lap" + threeDigits(l) + "," + std::to_string(colour), list); !st)
                    return st;
            }
            ++n;
        }
        SectionValues f(store, folderKey(k));
        if (auto st = f.saveInt("Datum", datum); !st) return st;
        if (auto st = f.saveInt("Datum Lap", folder.DatumLap); !st) return st;
        ++k;
    }
    // The same state written again is no change: the rows stay as they were (dropped unwritten).
    if (storedLastState(store) == before) return {};
    return change.commit();
}

void ReadLastState(const platform::SettingsStore& store, core::AnalysisSession& session,
                   const LastStateSteps& steps) {
    for (int f = 0; f < core::kFolderCount; ++f) {
        core::FolderRecord& folder = session.Folders[static_cast<std::size_t>(f)];
        // The list is built anew by this read; entries from an earlier one would otherwise be
        // stored twice.
        folder.KeptOutings.clear();
        session.Track.Loaded = core::kFalse;
        if (!folder.TrackFile.empty() && steps.LoadTrackFile) steps.LoadTrackFile(f);
        if (steps.Stopped && steps.Stopped()) return;
        // Spans all outings of the folder, so the first lap of a second outing also counts as a
        // later one.
        bool laterLap = false;
        std::int16_t lastLap = 0;
        std::int16_t lastChannel = folder.CurrentChannel;
        for (int o = 0; o < core::kOutingSlots; ++o) {
            SectionReader section(store, outingKey(f, o));
            const std::string file = section.getText("FileName", "");
            if (file.empty()) continue;
            // A folder that had stored outings keeps its tab, whichever of them still open.
            if (!folder.InUse) {
                folder.InUse = core::kTrue;
                if (steps.AddFolderTab) steps.AddFolderTab(f);
            }
            // OpenOutingFile is given only a path and opens into the current slot of the current
            // folder, so both must be set before the call.
            session.CurrentFolder = static_cast<std::int16_t>(f);
            session.CurrentOuting = static_cast<std::int16_t>(o);
            const std::optional<bool> opened = steps.OpenOutingFile ? steps.OpenOutingFile(file) : false;
            if (steps.Stopped && steps.Stopped()) return;
            if (opened != true) {
                // Forgotten only when nothing is at the path: a file there that cannot be read
                // now (its share offline or not answering) is kept for a later run. Looked at
                // off the window's thread, bounded, as the share may not answer.
                const auto there = opened
                                       ? shared::askWithin(file, [file] { return platform::hasEntry(file); })
                                       : std::nullopt;
                // Only a definite answer that nothing is there drops the rows. An open that gave
                // no value is not asked about again and counts as no answer, so its rows are kept.
                if (!there || *there)
                    folder.KeptOutings.push_back(
                        {static_cast<std::int16_t>(o), store.getAllSettings(section.section())});
                continue;
            }
            core::OutingRecord& outing = folder.Outings[static_cast<std::size_t>(o)];
            for (const auto& [name, data] : store.getAllSettings(section.section())) {
                // restoreLap goes by position and does not check that a name starts with "Lap", so
                // the file's own row has to be taken out here.
                if (platform::SettingsStore::nameKey(name) == platform::SettingsStore::nameKey("FileName"))
                    continue;
                if (!restoreLap(outing, name, data, laterLap, lastLap, lastChannel)) continue;
                laterLap = true;
            }
            // Slots are opened in ascending order, so the last one that opened ends up as the
            // folder's current outing.
            folder.CurrentOuting = static_cast<std::int16_t>(o);
            outing.CurrentLap = lastLap;
            folder.CurrentChannel = lastChannel;
        }
        SectionReader stored(store, folderKey(f));
        folder.DatumOuting = stored.getInt16("Datum", -1);
        folder.DatumLap = stored.getInt16("Datum Lap", 0);
        // Checked only after the outings are open, because it depends on their Loaded flags. A
        // stored datum of 1 becomes -1 when slot 1 did not open, even if its rows were kept.
        if (folder.DatumOuting >= 0 &&
            (folder.DatumOuting >= core::kOutingSlots ||
             !folder.Outings[static_cast<std::size_t>(folder.DatumOuting)].Loaded)) {
            folder.DatumOuting = -1;
        }
    }
}

}  // namespace analysis::mainwindow
