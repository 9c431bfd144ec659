/*
 * The tree under test is built over this fixture's own session, with services that are lambdas
 * writing back into the fixture. A test sets up outings in the session first, queues or sets the
 * dialog answers it expects to need, then calls the tree. Afterwards it reads the session flags
 * through the small accessors, and the recorded messages, captions and counters to see what the
 * tree asked for. The picker answers are used up one per call, while the single-value answers stay
 * in force until a test changes them.
 */
#pragma once
// An outing tree over a private session: outings made in memory (named channels, laps of one
// minute) or opened from logger data files written into a scratch folder, and services that
// record every message, dialog caption and redraw and answer dialogs from scripted queues.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "analysis/core/outing_open.h"
#include "analysis/tree/outing_tree.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::tree::test {

// GoogleTest constructs a new fixture for each test, so the session, scratch folder, queues and
// counters start fresh and nothing carries over between tests.
class TreeFixture : public ::testing::Test {
protected:
    // makeServices() runs here, before the constructor body. That works because its lambdas only
    // capture this and read the members later, when a service is called.
    TreeFixture() : tree(plot::PlotContext{session, globals, palette}, makeServices()) {
        session.Folders[0].InUse = core::kTrue;
        // Slot 0 is a real outing slot, so a zero would name the first outing; -1 cannot be a slot
        // index.
        for (auto& f : session.Folders) f.DatumOuting = -1;
        session.SetupDirectory = dir.str();
        // EXPECT reports a failed write without returning, which matters because the ASSERT macros
        // cannot be used in a constructor.
        EXPECT_TRUE(testdata::DescriptorFileWriter().fillTo(1027).write(dir.path() / "CHANNEL.DSC").ok());
    }

    /// An outing in memory: channels with ids 0.. and these names, `laps` laps of one minute.
    core::OutingRecord& makeOuting(int slot, const std::vector<std::string>& names, int laps = 6,
                                   int folder = 0) {
        core::OutingRecord& o =
            session.Folders[static_cast<std::size_t>(folder)].Outings[static_cast<std::size_t>(slot)];
        // Clearing the slot lets a test build the same slot repeatedly; without it the push_back
        // calls below would add to the channels and laps of the previous outing.
        o = core::OutingRecord{};
        o.Loaded = core::kTrue;
        o.DataFilePath = "/data/OUT" + std::to_string(slot) + ".DAT";
        o.OutingLabel = "[001.00" + std::to_string(slot) + ".001]";
        o.ChannelCount = static_cast<std::int16_t>(names.size());
        o.LoggedChannelCount = static_cast<std::int16_t>(names.size());
        o.LapCount = static_cast<std::int16_t>(laps);
        // Laps are labelled from this number, so lap index 2 is displayed as lap 3.
        o.CountedLaps = 1;
        o.SpecialChannels.fill(-1);
        // The loop runs one past the names and adds a blank record that ChannelCount leaves out.
        // Two names give ids 0, 1 and 2, the last one unnamed, so code must stop at ChannelCount
        // and not at the vector's size.
        for (std::size_t c = 0; c <= names.size(); ++c) {
            core::ChannelRecord ch;
            ch.ChannelId = static_cast<std::int16_t>(c);
            // Names are stored in fixed-width fields padded with blanks, not zero-terminated.
            // Longer names are cut at 32 characters, and at 16 for the short name.
            ch.ShortName.fill(' ');
            ch.ChannelName.fill(' ');
            const std::string name = c < names.size() ? names[c] : std::string();
            for (std::size_t k = 0; k < name.size() && k < 32; ++k) {
                ch.ChannelName[k] = name[k];
                if (k < 16) ch.ShortName[k] = name[k];
            }
            // Colours repeat after 20 channels: channel 19 gets 19 and channel 20 gets 0 again.
            ch.ColourIndex = static_cast<std::int16_t>(c % 20);
            o.Channels.push_back(ch);
        }
        // One record more than LapCount is added, because n laps need n + 1 beacons: six laps have
        // times 0, 60000 and so on up to 360000 milliseconds.
        for (int j = 0; j <= laps; ++j) {
            core::LapRecord lap;
            lap.BeaconTime = 60000 * j;
            lap.LapColourIndex = core::kOwnChannelColours;
            // Sized to match Channels including its blank extra record, so one channel index is
            // valid in both.
            lap.Channels.resize(names.size() + 1);
            for (std::size_t c = 0; c <= names.size(); ++c)
                lap.Channels[c].ColourIndex = o.Channels[c].ColourIndex;
            o.Laps.push_back(lap);
        }
        return o;
    }

    core::FolderRecord& folder(int f = 0) { return session.Folders[static_cast<std::size_t>(f)]; }
    core::OutingRecord& outing(int slot, int f = 0) {
        return folder(f).Outings[static_cast<std::size_t>(slot)];
    }
    core::LapChannelRecord& lc(int slot, int lap, int channel, int f = 0) {
        return outing(slot, f)
            .Laps[static_cast<std::size_t>(lap)]
            .Channels[static_cast<std::size_t>(channel)];
    }
    // Marks the lap itself and the given channels on it, in folder 0. Other flags stay as they
    // were, and the current lap is not moved, so a test sets CurrentLap itself when it matters.
    void show(int slot, int lap, std::initializer_list<int> channels) {
        outing(slot).Laps[static_cast<std::size_t>(lap)].Shown = core::kTrue;
        for (int c : channels) lc(slot, lap, c).Shown = core::kTrue;
    }
    // Returns ascending channel indexes, read from the channel flags alone; the lap's own Shown
    // flag is not consulted.
    std::vector<int> shownChannels(int slot, int lap, int f = 0) {
        std::vector<int> out;
        const auto& l = outing(slot, f).Laps[static_cast<std::size_t>(lap)];
        for (std::size_t c = 0; c < l.Channels.size(); ++c)
            if (l.Channels[c].Shown) out.push_back(static_cast<int>(c));
        return out;
    }
    // Stops at LapCount, so the closing beacon's record is not counted as a lap.
    std::vector<int> shownLaps(int slot, int f = 0) {
        std::vector<int> out;
        const auto& o = outing(slot, f);
        for (int j = 0; j < o.LapCount; ++j)
            if (o.Laps[static_cast<std::size_t>(j)].Shown) out.push_back(j);
        return out;
    }

    /// A logger data file of six laps with channels "RPM", "Speed" and "System Speed"
    /// (or the given names) on analog inputs 0...
    std::string writeFile(const std::string& name,
                          const std::vector<std::string>& channels = {"RPM", "Speed", "System Speed"}) {
        testdata::LoggerDataWriter w;
        for (std::size_t c = 0; c < channels.size(); ++c) {
            w.channel(static_cast<std::int16_t>(c), 3, 2, testdata::samplesI16(std::vector<int>(800, 5)))
                .tagId(c, channels[c]);
        }
        // Five beacons cut the 8000 logged into six laps lasting 1000, 1000, 900, 1100, 1000 and
        // 3000, so the third is the shortest.
        w.loggedTime(8000).beacons({1000, 2000, 2900, 4000, 5000});
        EXPECT_TRUE(w.write(dir.path() / name).ok());
        return dir.file(name);
    }

    TreeServices makeServices() {
        TreeServices s;
        // Runs the real open routine on the session, so files from writeFile are actually read;
        // its messages join the same list as the tree's own.
        s.OpenOutingFile = [this](const std::string& path) {
            const auto outcome = core::OpenOutingFile(session, path, openServices);
            for (const auto& m : outcome.Messages) messages.push_back(m.Title + ": " + m.Text);
            return outcome.Opened;
        };
        s.Message = [this](const std::string& text, const std::string& title) {
            messages.push_back(title + ": " + text);
        };
        // The question mark after the title tells a question from a plain message in the recorded
        // list.
        s.Ask = [this](const std::string& text, const std::string& title) {
            messages.push_back(title + "? " + text);
            return answerYes;
        };
        // The prompt is not recorded; only the preset answer is returned.
        s.InputBox = [this](const std::string&, const std::string&, const std::string&) {
            return inputAnswer;
        };
        s.PickFiles = [this](const std::string& caption) {
            captions.push_back(caption);
            return next(fileAnswers);
        };
        s.PickLaps = [this](const std::string& caption) {
            captions.push_back(caption);
            return next(lapAnswers);
        };
        s.PickChannels = [this](const std::string& caption) {
            captions.push_back(caption);
            return next(channelAnswers);
        };
        // Without a preset colour the current one comes back, which amounts to leaving the choice
        // unchanged. The caption records the option, not the colour.
        s.PickChannelColor = [this](std::int16_t current, std::int16_t option) {
            captions.push_back("colour " + std::to_string(option));
            return colourAnswer.value_or(current);
        };
        s.PickDatumOuting = [this] {
            captions.push_back("datum");
            return datumAnswer;
        };
        s.EditScale = [this](std::int16_t channel) {
            captions.push_back("scale " + std::to_string(channel));
            return scaleAnswer;
        };
        s.EditFft = [this](std::int16_t channel) {
            captions.push_back("fft " + std::to_string(channel));
            return true;
        };
        s.EditEvents = [this](std::int16_t channel) {
            captions.push_back("events " + std::to_string(channel));
            return true;
        };
        s.RedrawFolderWindows = [this] { ++redraws; };
        s.RedrawAxisLabels = [this] { ++labelRedraws; };
        s.RedrawHistogram = [this] { ++histogramRedraws; };
        s.CloseOpenWindows = [this] { ++windowCloses; };
        s.TreeRebuilt = [this] { ++rebuilds; };
        return s;
    }

    // Takes the next scripted answer. An empty entry stands for a cancelled dialog and is used up,
    // and an exhausted queue also cancels: the entries A, empty, B give A, nothing, B and then
    // nothing from there on.
    template <typename T>
    static std::optional<T> next(std::deque<std::optional<T>>& queue) {
        if (queue.empty() || !queue.front()) {
            if (!queue.empty()) queue.pop_front();
            return std::nullopt;
        }
        // The value has to be moved out before pop_front destroys the element.
        T answer = std::move(*queue.front());
        queue.pop_front();
        return answer;
    }

    test_support::ScratchDir dir;
    core::AnalysisSession session;
    core::OutingOpenServices openServices;
    plot::PlotGlobals globals;
    shared::Palette palette = shared::DefaultPalette();

    std::vector<std::string> messages;
    std::vector<std::string> captions;
    std::deque<std::optional<std::vector<std::string>>> fileAnswers;
    std::deque<std::optional<std::vector<std::int16_t>>> lapAnswers;
    std::deque<std::optional<std::vector<std::string>>> channelAnswers;
    std::optional<std::int16_t> colourAnswer;
    std::optional<std::string> inputAnswer;
    std::optional<ScaleEdit> scaleAnswer;
    bool datumAnswer = false;
    bool answerYes = true;
    int redraws = 0;
    int labelRedraws = 0;
    int histogramRedraws = 0;
    int rebuilds = 0;
    int windowCloses = 0;

    // Declared last so that the session, globals and palette it is built from are constructed
    // before it and destroyed after it.
    OutingTree tree;
};

}  // namespace analysis::tree::test
