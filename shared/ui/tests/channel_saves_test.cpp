// A save of channel descriptors and the car record as one (saveDescriptorsAndCarFile), over the
// files as they stand at the write: a channel the program's copy holds no descriptor for is matched
// against the file then, and a save after one whose put-back could not be made lasting writes both
// files or neither.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/paired_save.h"
#include "platform/core/tests/folder_trace.h"
#include "platform/core/write_journal.h"
#include "platform/ui/message_box.h"
#include "shared/car_files.h"
#include "shared/channel_descriptors.h"
#include "shared/ui/channel_context.h"
#include "tools/testdata/car_file_writer.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int16_t kThrottle = 3;
constexpr std::int16_t kWheelSpeed = 70;

// A setup folder with a full descriptor file and car 1, whose analog channel 3 is "Throttle" (the
// tag id and descriptor 3), loaded as config loads it: the store, the table, the car's channels.
struct SetupFolder {
    explicit SetupFolder(const std::string& folder) : dir(folder) {
        testdata::DescriptorFileWriter writer;
        writer.fillTo(1024);
        testdata::DescriptorSpec throttle;
        throttle.name = "Throttle";
        throttle.units = "%";
        writer.replace(kThrottle, throttle);
        EXPECT_TRUE(writer.write(dsc()).ok());
        testdata::CarFileWriter car;
        for (std::size_t i = 0; i < 64; ++i)
            car.tagId(i, i == kThrottle ? std::string("Throttle") : "Channel " + std::to_string(i));
        EXPECT_TRUE(car.write(carFile()).ok());
    }
    fs::path dsc() const { return fs::path(dir) / "CHANNEL.DSC"; }
    fs::path carFile() const { return fs::path(dir) / shared::carFileName(1); }

    std::string dir;
};

struct Loaded {
    explicit Loaded(const std::string& dir) {
        EXPECT_TRUE(cars.LoadCarFile(dir, 1).ok());
        EXPECT_TRUE(shared::ReadChannelDescriptors(dir, table).ok());
        EXPECT_TRUE(shared::BuildCarChannelTable(dir, table, car, cars.record().TagIds, {}).ok());
        ctx.record = &cars.record();
        ctx.descriptors = &table;
        ctx.car = &car;
        ctx.cars = &cars;
        ctx.setupDirectory = dir;
        ctx.installRoot = dir;
        ctx.currentCar = 1;
    }
    shared::CarStore cars{"8.1.0"};
    shared::ChannelDescriptorTable table;
    shared::CarChannelTable car;
    shared::ui::ChannelContext ctx;
};

shared::ChannelDescriptorTable fileDescriptors(const std::string& dir) {
    shared::ChannelDescriptorTable table;
    EXPECT_TRUE(shared::ReadChannelDescriptors(dir, table).ok());
    return table;
}

std::vector<std::size_t> named(const shared::ChannelDescriptorTable& table, const std::string& name) {
    std::vector<std::size_t> found;
    for (std::size_t k = 0; k < table.Descriptors.size(); ++k)
        if (platform::fetchText(table.Descriptors[k].ChannelName) == name) found.push_back(k);
    return found;
}

// Renames descriptor `k` of the file as another program does.
void renameInFile(const std::string& dir, std::size_t k, const std::string& from, const std::string& to) {
    auto table = fileDescriptors(dir);
    auto renamed = table.Descriptors[k];
    renamed.DescriptorIndex = static_cast<std::int16_t>(k);
    platform::storeText(renamed.ChannelName, to);
    ASSERT_TRUE(shared::UpdateChannelDescriptor(dir, table, renamed, from).ok());
}

// The program's copy followed another program's rename of Throttle's descriptor (and wrote
// nothing): the channel is held with no descriptor. While the window stands, the name comes back
// into the file (renamed back, or appended by another program's save of its own pending channel).
// The window's save writes the user's change into that descriptor, as a car load links the tag
// id, and appends no second "Throttle".
TEST(PendingChannelSave, AChannelWhoseNameCameBackIsWrittenIntoThatDescriptorNotAppendedAgain) {
    test_support::guiApp();
    enum class Back { RenamedBack, AppendedElsewhere };
    const struct {
        const char* name;
        Back back;
    } cases[] = {{"renamed back", Back::RenamedBack},
                 {"appended by another program", Back::AppendedElsewhere}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir scratch;
        SetupFolder setup(scratch.str());
        Loaded program(setup.dir);
        ASSERT_EQ(program.car.Entries[kThrottle].DescriptorIndex, kThrottle);
        renameInFile(setup.dir, kThrottle, "Throttle", "Renamed There");
        // The follow: the table read again, the car's channels built without writing.
        ASSERT_TRUE(shared::ReadChannelDescriptors(setup.dir, program.table).ok());
        ASSERT_TRUE(shared::BuildCarChannelTable(setup.dir, program.table, program.car,
                                                 program.cars.record().TagIds, {},
                                                 shared::CarTableWrites::Defer)
                        .ok());
        ASSERT_EQ(program.car.Entries[kThrottle].DescriptorIndex, shared::kDescriptorNotInFile);
        std::size_t expected = kThrottle;
        if (c.back == Back::RenamedBack) {
            renameInFile(setup.dir, kThrottle, "Renamed There", "Throttle");
        } else {
            auto table = fileDescriptors(setup.dir);
            shared::ChannelDescriptor added{};
            platform::storeText(added.ChannelName, "Throttle");
            ASSERT_TRUE(shared::AddDefaultChannelDescriptor(setup.dir, table, added).ok());
            expected = table.Descriptors.size() - 1;
        }
        const std::size_t count = fileDescriptors(setup.dir).Descriptors.size();
        // The window: the user gives Throttle its units and a calibration, and saves.
        platform::ui::ScopedMessageHandler boxes;
        platform::storeText(program.car.Entries[kThrottle].ChannelUnits, "deg");
        program.cars.record().AnalogCalibrations[kThrottle].CoeffA = 2.5f;
        const std::array<std::int16_t, 1> ids{kThrottle};
        EXPECT_TRUE(shared::ui::saveDescriptorsAndCarFile(program.ctx, ids));
        EXPECT_TRUE(boxes.requests().empty());
        const auto after = fileDescriptors(setup.dir);
        EXPECT_EQ(after.Descriptors.size(), count) << "a descriptor was appended";
        EXPECT_EQ(named(after, "Throttle"), std::vector<std::size_t>{expected});
        EXPECT_EQ(platform::fetchText(after.Descriptors[expected].ChannelUnits), "deg");
        EXPECT_EQ(program.car.Entries[kThrottle].DescriptorIndex, static_cast<std::int16_t>(expected));
        // Saved again, nothing more is written.
        EXPECT_TRUE(shared::ui::saveDescriptorsAndCarFile(program.ctx, ids));
        EXPECT_EQ(fileDescriptors(setup.dir).Descriptors.size(), count);
    }
}

// What the traced child said, kept beside the traced folder without a flush of its own.
void keep(const std::string& file, const std::string& text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {}
    ::close(fd);
}

std::string keptIn(const std::string& file) {
    const auto bytes = platform::readFile(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A setup folder whose save is traced, each flush refused in turn: the run's words kept beside the
// folder, which is laid out again as it was before each run.
struct PairedRetry : ::testing::Test {
    void SetUp() override {
        test_support::guiApp();
        ASSERT_TRUE(fs::create_directories(folder));
        setup.emplace(folder);
        original = {*platform::readFile(setup->dsc().string()),
                    *platform::readFile(setup->carFile().string())};
    }
    // Every box of the run, kept with what it said.
    platform::ui::MessageHandler keepBoxes() const {
        return [file = saidFile](const platform::ui::MessageRequest& request) {
            keep(file, "box: " + request.text.toStdString() + "\n");
            return platform::ui::MessageReply{};
        };
    }
    // `work` run again over the folder as it was, the flushes `failing` refused; `said` gets its words.
    void runRefused(const std::function<bool()>& work, const folder_trace::FlushFailure& failing,
                    std::string& said) const {
        ASSERT_TRUE(folder_trace::layOut(folder, {{"CHANNEL.DSC", original.first},
                                                  {setup->carFile().filename().string(), original.second}}));
        fs::remove(saidFile);
        std::string whyNot;
        ASSERT_TRUE(folder_trace::traceFolder(folder, work, whyNot, failing)) << whyNot;
        said = keptIn(saidFile);
    }

    test_support::ScratchDir scratch;
    const std::string folder = scratch.str() + "/setup";
    const std::string saidFile = scratch.str() + "/said.txt";
    std::optional<SetupFolder> setup;
    std::pair<std::vector<std::uint8_t>, std::vector<std::uint8_t>> original;
    const std::array<std::int16_t, 1> ids{kWheelSpeed};
};

// Digital Inputs' save: a wheel-speed input renamed and its teeth set, in both files as one. Every
// flush from one on is refused, so the save is not made; where even its put-back cannot be made
// lasting the journal is kept and said. The disk then works again and the user presses OK again
// in the same window: both files hold the window's save, or both are as they were and the words
// say so; never the car file new and the descriptor file old.
TEST_F(PairedRetry, AnOkAfterAJournalWasKeptWritesBothFilesOrNeither) {
    const auto work = [&] {
        platform::setPutBackHandler(
            [&](const std::string& text) { keep(saidFile, "notice: " + text + "\n"); });
        platform::ui::ScopedMessageHandler boxes(keepBoxes());
        Loaded program(folder);
        // What the window stores at each OK.
        const auto windowsOk = [&] {
            platform::storeText(program.car.Entries[kWheelSpeed].ChannelName, "Wheel Speed FL");
            program.cars.record().DigitalChannels[0].Teeth = 48;
        };
        windowsOk();
        if (shared::ui::saveDescriptorsAndCarFile(program.ctx, ids)) {
            keep(saidFile, "first saved\n");
            return false;
        }
        keep(saidFile, fs::exists(platform::pairedJournalPathOf(setup->dsc().string())) ? "journal kept\n"
                                                                                        : "no journal\n");
        folder_trace::mark();
        windowsOk();
        keep(saidFile, shared::ui::saveDescriptorsAndCarFile(program.ctx, ids) ? "saved\n" : "refused\n");
        return true;
    };
    std::string whyNot;
    const auto clean = folder_trace::traceFolder(folder, work, whyNot);
    if (!clean && !whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(clean);
    std::size_t kept = 0;
    for (std::size_t k = 0; k < clean->flushCalls; ++k) {
        SCOPED_TRACE("every flush from flush " + std::to_string(k) + " until the retry");
        std::string said;
        ASSERT_NO_FATAL_FAILURE(runRefused(work, folder_trace::FlushFailure{k, true, true}, said));
        if (said.find("journal kept") == std::string::npos) continue;
        ++kept;
        EXPECT_FALSE(fs::exists(platform::pairedJournalPathOf(setup->dsc().string()))) << said;
        const auto dsc = fileDescriptors(folder);
        const bool renamed =
            platform::fetchText(dsc.Descriptors[kWheelSpeed].ChannelName) == "Wheel Speed FL";
        shared::CarStore cars{"8.1.0"};
        ASSERT_TRUE(cars.LoadCarFile(folder, 1).ok());
        const bool teeth = cars.record().DigitalChannels[0].Teeth == 48;
        EXPECT_EQ(renamed, teeth) << "one file holds the save and the other not: " << said;
        if (said.find("\nsaved") != std::string::npos) {
            EXPECT_TRUE(renamed && teeth) << said;
        } else {
            EXPECT_FALSE(renamed || teeth) << said;
            EXPECT_NE(said.rfind("Nothing was saved"), std::string::npos) << said;
        }
    }
    EXPECT_GT(kept, 0u) << "no refused flush left the journal kept";
}

// Digital Inputs renaming an input, the car record unchanged: each flush of the save refused in
// turn. Where the new descriptor file was renamed in before its folder's flush was refused, the
// words say that it holds the new name; otherwise they say nothing of the kind.
TEST_F(PairedRetry, ARefusedFlushAfterTheRenameSaysTheFileHoldsTheNewName) {
    const auto work = [&] {
        platform::ui::ScopedMessageHandler boxes(keepBoxes());
        Loaded program(folder);
        platform::storeText(program.car.Entries[kWheelSpeed].ChannelName, "Wheel Speed FL");
        return shared::ui::saveDescriptorsAndCarFile(program.ctx, ids);
    };
    std::string whyNot;
    const auto clean = folder_trace::traceFolder(folder, work, whyNot);
    if (!clean && !whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(clean && clean->workDone);
    std::size_t inPlace = 0;
    for (std::size_t k = 0; k < clean->flushCalls; ++k) {
        SCOPED_TRACE("flush " + std::to_string(k));
        std::string said;
        ASSERT_NO_FATAL_FAILURE(runRefused(work, folder_trace::FlushFailure{k, false}, said));
        const bool renamed =
            platform::fetchText(fileDescriptors(folder).Descriptors[kWheelSpeed].ChannelName) ==
            "Wheel Speed FL";
        if (renamed) {
            ++inPlace;
            EXPECT_NE(said.find("holds the new contents"), std::string::npos) << said;
            EXPECT_EQ(said.find("as it was"), std::string::npos) << said;
        } else {
            EXPECT_EQ(said.find("holds the new contents"), std::string::npos) << said;
        }
    }
    EXPECT_GT(inPlace, 0u) << "no refused flush came after the rename";
}

// Digital Inputs' save of both files as one, each flush refused in turn: a save not made puts both
// files back, and its words never say too that a file holds the new contents.
TEST_F(PairedRetry, ASaveNotMadeNeverSaysAFileHoldsTheNewContents) {
    const auto work = [&] {
        platform::ui::ScopedMessageHandler boxes(keepBoxes());
        Loaded program(folder);
        platform::storeText(program.car.Entries[kWheelSpeed].ChannelName, "Wheel Speed FL");
        program.cars.record().DigitalChannels[0].Teeth = 48;
        return shared::ui::saveDescriptorsAndCarFile(program.ctx, ids);
    };
    std::string whyNot;
    const auto clean = folder_trace::traceFolder(folder, work, whyNot);
    if (!clean && !whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(clean && clean->workDone);
    std::size_t notMade = 0;
    for (std::size_t k = 0; k < clean->flushCalls; ++k) {
        SCOPED_TRACE("flush " + std::to_string(k));
        std::string said;
        ASSERT_NO_FATAL_FAILURE(runRefused(work, folder_trace::FlushFailure{k, false}, said));
        if (said.find("were not written") == std::string::npos) continue;
        ++notMade;
        EXPECT_EQ(said.find("holds the new contents"), std::string::npos) << said;
    }
    EXPECT_GT(notMade, 0u) << "no refused flush left the save unmade";
}

// Digital Inputs' save of both files as one, every flush from one on refused, for good: where even
// the put-back cannot be made (the new files renamed in before their folder's flush was refused),
// the words say what each file holds, and "Nothing was saved" only where neither holds the save.
TEST_F(PairedRetry, ASaveNotPutBackSaysWhatEachFileHolds) {
    const auto work = [&] {
        platform::ui::ScopedMessageHandler boxes(keepBoxes());
        Loaded program(folder);
        platform::storeText(program.car.Entries[kWheelSpeed].ChannelName, "Wheel Speed FL");
        program.cars.record().DigitalChannels[0].Teeth = 48;
        return shared::ui::saveDescriptorsAndCarFile(program.ctx, ids);
    };
    std::string whyNot;
    const auto clean = folder_trace::traceFolder(folder, work, whyNot);
    if (!clean && !whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(clean && clean->workDone);
    const std::string dscName = setup->dsc().filename().string();
    const std::string carName = setup->carFile().filename().string();
    std::size_t holdingTheSave = 0;
    for (std::size_t k = 0; k < clean->flushCalls; ++k) {
        SCOPED_TRACE("every flush from flush " + std::to_string(k));
        std::string said;
        ASSERT_NO_FATAL_FAILURE(runRefused(work, folder_trace::FlushFailure{k, true}, said));
        // The bytes as they stand, read past the write layer (which would play the kept journal back).
        const auto raw = [](const fs::path& path) {
            std::ifstream in(path, std::ios::binary);
            return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
        };
        const bool renamed = raw(setup->dsc()) != original.first;
        const bool teeth = raw(setup->carFile()) != original.second;
        const struct {
            const std::string& name;
            bool holdsTheSave;
        } files[] = {{dscName, renamed}, {carName, teeth}};
        for (const auto& file : files) {
            const bool saysSo = said.find(file.name + " holds what this save wrote") != std::string::npos;
            EXPECT_EQ(saysSo, file.holdsTheSave) << file.name << ": " << said;
        }
        if (renamed || teeth) {
            ++holdingTheSave;
            EXPECT_EQ(said.find("Nothing was saved"), std::string::npos) << said;
            EXPECT_EQ(said.find("were not written"), std::string::npos) << said;
        }
    }
    EXPECT_GT(holdingTheSave, 0u) << "no refused flush left a file holding the save";
}

}  // namespace
