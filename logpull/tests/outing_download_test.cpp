#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <functional>
#include <optional>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "logpull/config_upload.h"
#include "logpull/data_file_writer.h"
#include "logpull/download_record.h"
#include "logpull/maintenance.h"
#include "logpull/outing_download.h"
#include "logpull/tests/engine_fixture.h"
#include "platform/core/file_stamp.h"
#include "shared/car_files.h"
#include "shared/car_registration.h"
#include "shared/engine_logbook.h"
#include "shared/folder_paths.h"
#include "tools/testsupport/case_table.h"
#include "tools/testsupport/file_size_limit.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/ordinary_user.h"

namespace logpull::test {
namespace {

std::vector<std::uint8_t> readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DataFileNames, MonthDayAndSecondsOfDayInHex) {
    EXPECT_EQ(dataFileName(3, 14, 9 * 3600 + 30 * 60 + 15), "30E085A7.DAT");
    EXPECT_EQ(dataFileName(12, 31, 86399), "C1F1517F.DAT");
    EXPECT_EQ(dataFileName(1, 1, 0), "10100000.DAT");
}

// A download's step as the settings keep it reads back as written; a value that is no step (cut,
// another program's, numbers out of range) is passed over, never taken for a step of a download.
TEST(DownloadSteps, ReadBackAsKeptAndAnythingElseIsNoStep) {
    DownloadStep step;
    step.step = DownloadStep::Step::Failed;
    step.name = ".download-Ab12Cd";
    step.folder = "/data/Car 1";
    step.device = 2049;
    step.inode = 18446744073709551615ull;
    step.boot = "3f1c";
    step.serial = 65535;
    step.failure = "Stale file handle";
    const auto back = DownloadStep::fromText(step.name, step.toText());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->toText(), step.toText());
    EXPECT_EQ(back->name, step.name);
    EXPECT_EQ(back->failure, step.failure);
    EXPECT_EQ(back->named, "");
    std::string text = step.toText();
    const std::string noSteps[] = {
        "",
        "failed",
        text.substr(0, text.size() - 3),
        text + "\x1f" + "more",
        "paused" + text.substr(text.find('\x1f')),
        "writing\x1f/d\x1f"
        "1\x1f"
        "x\x1f\x1f"
        "1\x1f\x1f",
        "writing\x1f/d\x1f"
        "1\x1f"
        "1\x1f\x1f"
        "65536\x1f\x1f",
        "writing\x1f\x1f"
        "1\x1f"
        "1\x1f\x1f"
        "1\x1f\x1f",
    };
    for (const std::string& t : noSteps) EXPECT_FALSE(DownloadStep::fromText("n", t).has_value()) << t;
    // The mount point the folder lay on, and a step kept without one.
    step.mount = "/mnt/team share";
    const auto mounted = DownloadStep::fromText(step.name, step.toText());
    ASSERT_TRUE(mounted.has_value());
    EXPECT_EQ(mounted->mount, step.mount);
    const auto older = DownloadStep::fromText(step.name, text.substr(0, text.size() - 1));
    ASSERT_TRUE(older.has_value());
    EXPECT_EQ(older->failure, step.failure);
    EXPECT_EQ(older->mount, "");
}

using DataFileFolder = EngineFixture;

TEST_F(DataFileFolder, TheFirstMatchingRegistrationsFolderWhenItExistsElseTheDataFolder) {
    std::filesystem::create_directories(dir / "Car3");
    ASSERT_TRUE(store->saveString(settings::registrationSection(2), "Serial", "77"));
    ASSERT_TRUE(store->saveString(settings::registrationSection(2), "Download", (dir / "Gone").string()));
    ASSERT_TRUE(store->saveString(settings::registrationSection(3), "Serial", "88"));
    ASSERT_TRUE(store->saveString(settings::registrationSection(3), "Download", (dir / "Car3").string()));
    ASSERT_TRUE(store->saveString(settings::registrationSection(5), "Serial", "88"));
    ASSERT_TRUE(store->saveString(settings::registrationSection(5), "Download", (dir / "Data").string()));
    ASSERT_TRUE(store->saveString(settings::registrationSection(6), "Serial", "99"));
    struct Case {
        std::uint16_t serial;
        std::filesystem::path folder;
    };
    const Case cases[] = {
        {88, dir / "Car3"},  // registrations 3 and 5 match: the first one decides
        {77, dir / "Data"},  // its download folder does not exist
        {99, dir / "Data"},  // no download folder set
        {55, dir / "Data"},  // not registered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(std::filesystem::path(dataFileFolder(*store, c.serial).folder), c.folder);
    }
    shared::CarConfig header{};
    header.LoggerSerial = 88;
    EXPECT_EQ(MakeDataFileName(*store, header, {2026, 12, 31, 23, 59, 59, 0}),
              (dir / "Car3" / "C1F1517F.DAT").string());
}

// Every region must lie where the memory has room: valid in-page offsets, past the header
// page, start <= end <= next start <= memory size. Each case breaks one rule.
TEST(RegionCheck, EachRuleRefusesTheHeaderAndNamesTheChannel) {
    auto position = [](std::uint16_t page, std::uint16_t offset) {
        const auto flagged = static_cast<std::uint16_t>(shared::kOffsetBit + offset);
        return std::pair<std::uint16_t, std::uint16_t>{page, flagged};
    };
    struct Entry {
        std::pair<std::uint16_t, std::uint16_t> start, end;
    };
    // 1 MiB of memory, 64 pages of 16 KiB; two regions and the closing entry.
    const Entry good[3] = {{position(1, 0), position(1, 100)},
                           {position(2, 0), position(2, 50)},
                           {position(3, 0), position(3, 0)}};
    struct Case {
        const char* name;
        std::function<void(Entry*)> change;
        int channel;  // 0: accepted
    };
    const Case cases[] = {
        {"every region in place", [](Entry*) {}, 0},
        {"regions that touch, closing at the memory's end",
         [&](Entry* e) {
             e[0].end = e[1].start;
             e[2].start = position(64, 0);
         },
         0},
        {"offset without its flag bit", [](Entry* e) { e[0].end.second = 100; }, 1},
        {"offset past its page", [&](Entry* e) { e[1].end = position(2, 16384); }, 2},
        {"region in the header page", [&](Entry* e) { e[0].start = position(0, 200); }, 1},
        {"end before start", [&](Entry* e) { e[1].end = position(1, 4000); }, 2},
        {"end past the next start", [&](Entry* e) { e[0].end = position(2, 1); }, 1},
        {"next start past the memory", [&](Entry* e) { e[2].start = position(64, 1); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entry entries[3] = {good[0], good[1], good[2]};
        c.change(entries);
        shared::CarConfig header{};
        header.MemorySizeCode = 2;
        header.LoggingTableCount = 2;
        for (std::size_t k = 0; k < 3; ++k) {
            header.LoggingTable[k].StartPage = entries[k].start.first;
            header.LoggingTable[k].StartOffset = entries[k].start.second;
            header.LoggingTable[k].EndPage = entries[k].end.first;
            header.LoggingTable[k].EndOffset = entries[k].end.second;
        }
        const auto checked = CheckRegions(header);
        if (c.channel == 0) {
            EXPECT_TRUE(checked.ok()) << checked.message();
        } else {
            EXPECT_EQ(checked.message(), "The logger header holds invalid memory positions (channel " +
                                             std::to_string(c.channel) + ").");
        }
    }
}

class DownloadTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        logged = logThreeChannelOuting();
        logger.addBeacon(900);
        registerSerial(1, 1234);
        goOnLine();
    }
    bool download() { return DownloadOuting(*device, prompts, progress, *store, carRecord, path, {0}); }

    std::vector<std::vector<std::uint8_t>> logged;
    FakeProgress progress;
    CarFile carRecord;
    std::string path;
};

TEST_F(DownloadTest, WritesHeaderAndBlocksInTableOrderAndResetsTheLogger) {
    const auto loggerHeader = logger.header();
    ASSERT_TRUE(download()) << (prompts.messages.empty() ? "" : prompts.messages[0]);
    ASSERT_EQ(dataFiles().size(), 1u);
    EXPECT_EQ(std::filesystem::path(path).parent_path(), dir / "Data");
    EXPECT_EQ(std::filesystem::path(path).extension(), ".DAT");
    const auto file = readAll(path);
    // entry 2 logs 2 bytes at 2 Hz for 2 s: 8 bytes; no entry is empty
    std::size_t expectedSize = kHeaderSize;
    for (const auto& block : logged) expectedSize += block.size();
    ASSERT_EQ(file.size(), expectedSize);
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 24, loggerHeader.begin()));
    EXPECT_TRUE(std::equal(file.begin() + 32, file.begin() + kHeaderSize, loggerHeader.begin() + 32));
    EXPECT_NE(shared::CarConfig::fromBytes(file)->DownloadTime[1], 0);
    std::size_t pos = kHeaderSize;
    for (const auto& block : logged) {
        EXPECT_TRUE(std::equal(block.begin(), block.end(), file.begin() + static_cast<std::ptrdiff_t>(pos)));
        pos += block.size();
    }
    EXPECT_EQ(progress.steps, 3);
    EXPECT_TRUE(progress.closed);
    EXPECT_EQ(store->getString(settings::kDownload, settings::kFile), path);
    EXPECT_EQ(store->getString(settings::kDownload, settings::kNew), "TRUE");
    EXPECT_EQ(store->getInt(settings::kChannelData, settings::kConfigStamp, 0), 1);
    const shared::CarConfig after = logger.headerCopy();
    EXPECT_EQ(after.LoggedTime, 0);
    EXPECT_EQ(after.LapNumber, 1);  // beacon count 1 carried into the lap base
    EXPECT_TRUE(prompts.messages.empty());
}

// The run command's logger logs its next outing on each configuration. After two downloads the
// log book showed two outings' distance (which the download adds) beside one outing's run time
// and revolutions. The logger now goes on from the log book the configuration carried over, as a
// logger does: after the second download every total holds two outings, and the highest values
// stay the highest.
TEST_F(DownloadTest, TheLogBookAfterTwoDownloadsHoldsBothOutings) {
    using Total = shared::EngineLogbookTotal;
    using Counter = shared::EngineLogbookCounter;
    editHeader(logger, [](shared::CarConfig& h) {
        h.HeadLong12 = 39400;  // feet over the outing, counted in the state block
        h.EngineLogbookTotals[Total::kRunTimeS] = 269;
        h.EngineLogbookTotals[Total::kFullLoadTimeS] = 95;
        h.EngineLogbookTotals[Total::kTotalRevs] = 45181;
        h.EngineLogbookWord = 11500;
        h.EngineLogbookCounters[0] = {1200, 800, std::bit_cast<std::int32_t>(118.5f)};
        h.EngineLogbookCounters[3] = {40, 40, std::bit_cast<std::int32_t>(6.25f)};
    });
    logger.logOnEachConfiguration(logger.heldOuting());
    std::vector<shared::CarConfig> downloaded;
    for (int n = 0; n < 2; ++n) {
        ASSERT_TRUE(download()) << (prompts.messages.empty() ? "" : prompts.messages[0]);
        downloaded.push_back(shared::CarConfig::fromBytes(readAll(path)).value());
    }
    const auto distance = [](const shared::CarConfig& h) {
        return static_cast<std::int64_t>(h.HeadLong12) + h.EngineLogbookTotals[Total::kDistanceSecond];
    };
    const struct {
        const char* name;
        std::function<std::int64_t(const shared::CarConfig&)> value;
        std::int64_t once;
        std::int64_t twice;
    } cases[] = {
        {"distance", distance, 39400, 78800},
        {"run time", [](const shared::CarConfig& h) { return h.EngineLogbookTotals[Total::kRunTimeS]; }, 269,
         538},
        {"full load time",
         [](const shared::CarConfig& h) { return h.EngineLogbookTotals[Total::kFullLoadTimeS]; }, 95, 190},
        {"revolutions", [](const shared::CarConfig& h) { return h.EngineLogbookTotals[Total::kTotalRevs]; },
         45181, 90362},
        {"highest engine speed", [](const shared::CarConfig& h) { return h.EngineLogbookWord; }, 11500,
         11500},
        {"entry 1 total time",
         [](const shared::CarConfig& h) { return h.EngineLogbookCounters[0][Counter::kTotalTimeMs]; }, 1200,
         2400},
        {"entry 1 longest time",
         [](const shared::CarConfig& h) { return h.EngineLogbookCounters[0][Counter::kLongestTimeMs]; }, 800,
         800},
        {"entry 4 total time",
         [](const shared::CarConfig& h) { return h.EngineLogbookCounters[3][Counter::kTotalTimeMs]; }, 40,
         80},
        {"entry 4 maximum",
         [](const shared::CarConfig& h) {
             return static_cast<std::int64_t>(
                 std::bit_cast<float>(h.EngineLogbookCounters[3][Counter::kMaximumBits]) * 100);
         },
         625, 625},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value(downloaded[0]), c.once);
        EXPECT_EQ(c.value(downloaded[1]), c.twice);
    }
    // The log book's start stays that of the first outing.
    EXPECT_EQ(downloaded[1].EngineLogbookTotals[Total::kStartTimeLow],
              downloaded[0].EngineLogbookTotals[Total::kStartTimeLow]);
}

// A registered download folder that does not exist (a share or stick not mounted) sent the outing
// into the data folder without a word, and the folder stayed as it was. Now the download names
// the folder registered and the file it wrote; it makes no folder.
TEST_F(DownloadTest, AnOutingThatCannotGoToItsRegisteredFolderSaysWhereItWent) {
    std::filesystem::create_directories(dir / "Car1");
    const std::string gone = (dir / "Stick" / "Car1").string();
    struct Case {
        const char* name;
        std::optional<std::string> download;  // the registration's folder
        std::filesystem::path folder;
        std::string said;  // before the file's path; empty: nothing said
    };
    const Case cases[] = {
        {"a folder that exists", (dir / "Car1").string(), dir / "Car1", ""},
        {"no folder registered", std::nullopt, dir / "Data", ""},
        {"an empty folder registered", "", dir / "Data", ""},
        {"a folder that does not exist", gone, dir / "Data",
         "The download folder " + gone +
             " registered for car 1 (LCU# 1234) does not exist.\nThe outing was saved as "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string section = settings::registrationSection(1);
        if (c.download) {
            ASSERT_TRUE(store->saveString(section, "Download", *c.download));
            // Registered with the file system it stands on, as the registration window keeps it.
            ASSERT_TRUE(store->saveString(section, shared::kDownloadFileSystemName,
                                          shared::fileSystemOf(*c.download)));
        } else {
            ASSERT_TRUE(store->deleteValue(section, "Download"));
        }
        logger.logOuting(2000);
        // Each case's outing another, as the logger counts its outings.
        editHeader(logger, [&c, &cases](shared::CarConfig& h) {
            h.OutingNumber = static_cast<std::int16_t>(&c - cases);
        });
        prompts.messages.clear();
        ASSERT_TRUE(download()) << (prompts.messages.empty() ? "" : prompts.messages[0]);
        EXPECT_EQ(std::filesystem::path(path).parent_path(), c.folder);
        if (c.said.empty()) {
            EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0];
        } else {
            EXPECT_EQ(prompts.messages, std::vector<std::string>{c.said + path + "."});
        }
    }
    EXPECT_FALSE(std::filesystem::exists(gone));
}

// The reset after a download sends only this car's own car file: a file that is there but
// cannot be used is named with the reason and the logger keeps its data; car 1's table never
// goes to it.
TEST_F(DownloadTest, AnUnusableCarFileStopsTheResetAndIsNamed) {
    registerSerial(1, 1);
    registerSerial(3, 1234);
    shared::CarConfig carThree{};
    setTable(carThree, {{3, 2}, {6, 4}, {9, 2}});
    const std::filesystem::path carPath = shared::carFilePath(dir / "Setup", 3);
    for (const auto& form : test_support::unusableFileForms()) {
        SCOPED_TRACE(form.name);
        // A form only an ordinary user meets (a file they may not read) runs as that user.
        const test_support::MadeFileForm made(carPath, form, testdata::stampedAsCarFile(carThree).toBytes());
        if (!made) continue;
        // The logger keeps the outing: each case downloads it into an empty folder.
        for (const auto& f : dataFiles()) std::filesystem::remove(f);
        prompts.messages.clear();
        ASSERT_TRUE(download());
        EXPECT_EQ(store->getString(settings::kDownload, settings::kFile), path);
        ASSERT_EQ(prompts.messages.size(), 1u);
        const std::string& said = prompts.messages[0];
        EXPECT_TRUE(
            said.starts_with("Error while resetting LCU.\nCould not read calibration file.\nThe file " +
                             carPath.string() + " cannot be used: "))
            << said;
        EXPECT_EQ(logger.headerCopy().LoggedTime, 2000);
        EXPECT_FALSE(store->find(settings::kChannelData, settings::kConfigStamp).has_value());
    }
}

// A data folder shared by a team's accounts: a downloaded file is readable as any new file is.
TEST_F(DownloadTest, DataFileGetsThePermissionsOfAnOrdinaryNewFile) {
    const mode_t saved = ::umask(002);
    const bool downloaded = download();
    ::umask(saved);
    ASSERT_TRUE(downloaded);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
}

TEST_F(DownloadTest, PreservedBufferStillAnnouncesButKeepsTheLoggerData) {
    ASSERT_TRUE(store->saveInt(settings::kSettings, settings::kPreserveBuffer, 1));
    ASSERT_TRUE(download());
    EXPECT_EQ(store->getString(settings::kDownload, settings::kNew), "TRUE");
    EXPECT_EQ(logger.headerCopy().LoggedTime, 2000);
    // The data is downloaded again; the folder holds it already, and no second file is made.
    const std::string first = path;
    ASSERT_TRUE(download());
    EXPECT_EQ(path, first);
    EXPECT_EQ(dataFiles().size(), 1u);
}

// A download of an outing the folder holds (a download a stop kept, fetched again from the logger
// that was not reset) made a second file of it, without a word. Now the file there stands for the
// download when it holds the outing byte for byte: said, announced, and the logger reset as after
// any download. A file of the same outing with other data (the logger logged on, the file is
// damaged) is kept beside the new one, and both are said.
TEST_F(DownloadTest, AnOutingTheFolderHoldsIsSaidAndNotMadeASecondFile) {
    ASSERT_TRUE(store->saveInt(settings::kSettings, settings::kPreserveBuffer, 1));
    ASSERT_TRUE(download());
    const std::string first = path;
    const auto outing = readAll(first);
    const std::string which = "(LCU# 1234, session 1, outing 1)";
    struct Case {
        const char* name;
        std::function<void()> before;  // what becomes of the file the folder holds
        std::size_t files;
        std::string said;  // with the path of the new file for %
    };
    const Case cases[] = {
        {"the same bytes", [] {}, 1,
         "This outing " + which + " was already saved as " + first + ": no second file was made."},
        {"a sample changed",
         [&] {
             auto damaged = outing;
             damaged.back() ^= 0xFF;
             std::ofstream(first, std::ios::binary)
                 .write(reinterpret_cast<const char*>(damaged.data()),
                        static_cast<std::streamsize>(damaged.size()));
         },
         2,
         "The data folder also holds " + first + ", of the same outing " + which +
             " with other data; both files are kept."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        for (const auto& f : dataFiles())
            if (f.string() != first) std::filesystem::remove(f);
        ASSERT_TRUE(store->saveInt(settings::kSettings, settings::kPreserveBuffer, 0));
        ASSERT_TRUE(store->saveString(settings::kDownload, settings::kNew, "FALSE"));
        prompts.messages.clear();
        ASSERT_TRUE(download()) << (prompts.messages.empty() ? "" : prompts.messages[0]);
        EXPECT_EQ(dataFiles().size(), c.files);
        EXPECT_EQ(prompts.messages, std::vector<std::string>{c.said});
        EXPECT_EQ(path == first, c.files == 1);
        EXPECT_EQ(readAll(path).size(), outing.size());
        EXPECT_EQ(store->getString(settings::kDownload, settings::kFile), path);
        EXPECT_EQ(store->getString(settings::kDownload, settings::kNew), "TRUE");
        // The outing is safe in the folder: the logger is reset.
        EXPECT_EQ(logger.headerCopy().LoggedTime, 0);
        logger.holdOuting(shared::CarConfig::fromBytes(outing).value(), logged);
    }
}

TEST_F(DownloadTest, ATakenNameCountsTheSecondsUp) {
    const auto now = platform::localTimeNow();
    const std::uint32_t seconds = static_cast<std::uint32_t>(now.hour * 3600 + now.minute * 60 + now.second);
    // Occupy this second and the next few so the clock cannot move past them meanwhile.
    for (std::uint32_t s = seconds; s < seconds + 3; ++s) {
        std::ofstream(dir / "Data" / dataFileName(now.month, now.day, s)) << "old";
    }
    ASSERT_TRUE(download());
    EXPECT_EQ(dataFiles().size(), 4u);
    for (std::uint32_t s = seconds; s < seconds + 3; ++s) {
        EXPECT_EQ(readAll(dir / "Data" / dataFileName(now.month, now.day, s)).size(), 3u);
    }
}

TEST_F(DownloadTest, NoDataAndRefusalsCreateNoFile) {
    struct Case {
        const char* name;
        std::function<void(loggersim::Logger&)> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"no data", [](loggersim::Logger& l) { l.setLoggedTime(0); }, "LCU has no data to download"},
        {"logging", [](loggersim::Logger& l) { l.setLogging(true); },
         "Cannot download while logging is in progress !"},
        {"region past memory end",
         [](loggersim::Logger& l) {
             editHeader(l, [](shared::CarConfig& h) {
                 h.LoggingTable[3].StartOffset = 0x8000;
                 h.LoggingTable[3].StartPage = 65;  // terminator beyond 1 MiB
             });
         },
         "The logger header holds invalid memory positions (channel 3)."},
        {"end before start",
         [](loggersim::Logger& l) {
             editHeader(l, [](shared::CarConfig& h) {
                 h.LoggingTable[0].EndOffset = 0x8000;
                 h.LoggingTable[0].EndPage = 0;
             });
         },
         "The logger header holds invalid memory positions (channel 1)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loggersim::Logger fresh(1234, 2);
        const std::array<std::array<std::uint16_t, 3>, 3> table{{{3, 3, 2}, {4, 6, 4}, {5, 9, 2}}};
        fresh.configureTable(table);
        fresh.logOuting(1000);
        c.arrange(fresh);
        CUsbDevice dev(std::make_unique<loggersim::InProcessLink>(fresh));
        dev.Poll();
        prompts.messages.clear();
        EXPECT_FALSE(DownloadOuting(dev, prompts, progress, *store, carRecord, path, {0}));
        EXPECT_EQ(prompts.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(dataFiles().empty());
    }
}

// A data folder that is no place to write is refused before anything is written, and the logger
// keeps its data: the message names the folder and the reason (not set, missing, a link to a
// share that is offline, no folder, one the user may not write to).
TEST_F(DownloadTest, ADataFolderThatCannotBeWrittenToIsRefusedWithTheFolderAndWhy) {
    std::ofstream(dir / "a file") << "not a folder";
    std::filesystem::create_directory_symlink("/nonexistent-share/Data", dir / "Offline");
    std::filesystem::create_directories(dir / "ReadOnly");
    std::filesystem::permissions(dir / "ReadOnly",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const auto lead = [](const std::filesystem::path& folder) {
        return "Failed to open output file\nThe data folder \"" + folder.string() + "\" ";
    };
    struct Case {
        std::string folder;
        std::string message;
        bool asOrdinaryUser = false;
    };
    const Case cases[] = {
        {"", "Failed to open output file\nNo data folder is set."},
        {(dir / "a file").string(), lead(dir / "a file") + "is not a folder."},
        {(dir / "Missing").string(), lead(dir / "Missing") + "does not exist."},
        {(dir / "Offline").string(),
         lead(dir / "Offline") +
             "is a link to /nonexistent-share/Data, which cannot be reached (No such file or directory)."},
        {(dir / "ReadOnly").string(), lead(dir / "ReadOnly") + "may not be written: Permission denied.",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // Root writes into any folder: the user's own refusal is seen as the ordinary user.
        std::string whyNot;
        std::unique_ptr<test_support::ActingAsUser> user;
        if (c.asOrdinaryUser) {
            user = test_support::actAsOrdinaryUser(whyNot);
            if (!user) {
                test_support::saySkippedCase(c.folder, whyNot);
                continue;
            }
        }
        ASSERT_TRUE(store->saveString(settings::kPaths, settings::kDataDirectory, c.folder));
        prompts.messages.clear();
        path.clear();
        const bool downloaded = download();
        if (downloaded) std::filesystem::remove(path);  // written where it never should be
        EXPECT_FALSE(downloaded);
        EXPECT_EQ(prompts.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(dataFiles().empty());
        EXPECT_TRUE(std::filesystem::is_empty(dir / "ReadOnly"));
        EXPECT_FALSE(std::filesystem::exists(dir / "Missing"));
        EXPECT_FALSE(store->find(settings::kDownload, settings::kNew).has_value());
        EXPECT_EQ(logger.headerCopy().LoggedTime, 2000);
    }
}

TEST_F(DownloadTest, FailureOrStopHalfWayLeavesNoFileNoNoticeAndTheLoggerUntouched) {
    struct Case {
        const char* name;
        loggersim::Outcome fault;
        int stopAfter;
        std::vector<std::string> messages;
    };
    // Requests from the start: status, 'E', header, then per region 'E' and its reads.
    const Case cases[] = {
        {"disconnect in region 2",
         loggersim::Outcome::Disconnect,
         0,
         {"", "ReadFile failed", "Failed to read channel data"}},
        {"short read in region 2",
         loggersim::Outcome::ShortRead,
         0,
         {"", "ReadFile failed", "Failed to read channel data"}},
        {"stop after region 1", loggersim::Outcome::Done, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->Poll();
        ASSERT_TRUE(device->onLine());
        prompts.messages.clear();
        progress.stopAfter = c.stopAfter;
        progress.steps = 0;
        if (c.fault != loggersim::Outcome::Done) logger.injectFault(c.fault, 7);
        const auto before = logger.header();
        EXPECT_FALSE(download());
        ASSERT_EQ(prompts.messages.size(), c.messages.size());
        for (std::size_t i = 1; i < c.messages.size(); ++i) {
            EXPECT_EQ(prompts.messages[i], c.messages[i]);
        }
        EXPECT_TRUE(dataFiles().empty());
        EXPECT_FALSE(store->find(settings::kDownload, settings::kNew).has_value());
        EXPECT_EQ(logger.header(), before);
        logger.injectFault(loggersim::Outcome::Done, 0);
    }
}

// A folder that goes away or fills up during a download (a share unmounted, a disk full): the
// message names the folder and the system's reason and says the logger keeps the outing; nothing
// is announced and the logger is not reset.
TEST_F(DownloadTest, AFolderThatFailsMidDownloadIsNamedWithWhyAndTheLoggerKeepsTheOuting) {
    const std::string data = (dir / "Data").string();
    const std::string keeps = ".\nThe logger was not reset and still holds the outing.";
    struct Case {
        const char* name;
        std::function<void()> during;  // after the first region
        std::optional<std::uint64_t> sizeLimit;
        std::string message;
    };
    const Case cases[] = {
        {"the disk fills up", [] {}, kHeaderSize + 10,
         "Failed to save channel data\nThe outing could not be written in the data folder \"" + data +
             "\" (File too large)" + keeps},
        {"the folder goes away", [&] { std::filesystem::rename(dir / "Data", dir / "Gone"); }, std::nullopt,
         "Failed to save channel data\nThe outing could not be saved safely on the disk in the data folder \"" +
             data + "\" (No such file or directory)" + keeps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "Gone");
        std::filesystem::create_directories(dir / "Data");
        goOnLine();
        prompts.messages.clear();
        bool done = false;
        progress.onPump = [&] {
            if (!done) c.during();
            done = true;
        };
        std::optional<test_support::FileSizeLimit> full;
        if (c.sizeLimit) full.emplace(*c.sizeLimit);
        EXPECT_FALSE(download());
        full.reset();
        EXPECT_EQ(prompts.messages, std::vector<std::string>{c.message});
        EXPECT_FALSE(store->find(settings::kDownload, settings::kNew).has_value());
        EXPECT_EQ(logger.headerCopy().LoggedTime, 2000);
    }
}

// What downloads cut short left under their hidden names, at the next start: the whole outing
// gets the name its download gives it, a part (of the header, or of the blocks) is kept under a
// name no listing of outings takes, and each is said; a download still running and every other
// file stay as they are.
TEST_F(DownloadTest, TheNextStartNamesAWholeOutingKeepsAPartAndSaysSo) {
    ASSERT_TRUE(download());
    const auto outing = readAll(path);
    const std::string name = std::filesystem::path(path).filename().string();
    std::filesystem::remove(path);
    std::filesystem::create_directories(dir / "Car2");
    ASSERT_TRUE(store->saveString(settings::registrationSection(2), "Download", (dir / "Car2").string()));
    const auto put = [](const std::filesystem::path& p, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const auto cut = [&outing](std::size_t size) {
        return std::vector<std::uint8_t>(outing.begin(), outing.begin() + static_cast<std::ptrdiff_t>(size));
    };
    const std::string head = "A download was not finished (Logpull or the computer stopped); it left ";
    const std::string wholeAgain =
        ".\nThe logger was not reset, so it may still hold this outing: the next "
        "download brings it again, and says so when it is already saved.";
    const std::string partAgain =
        ".\nThe logger was not reset, so it may still hold the outing: the next "
        "download brings it again, whole.";
    // As long as the whole outing, but no header a download writes: bytes a cut left as zeros, and
    // a header whose download time gives no date.
    const std::vector<std::uint8_t> zeros(outing.size(), 0);
    std::vector<std::uint8_t> undated = outing;
    std::fill(undated.begin() + 24, undated.begin() + 32, std::uint8_t{0});
    struct Case {
        std::filesystem::path left;
        std::vector<std::uint8_t> bytes;
        std::filesystem::path now;
        std::string said;
    };
    const Case cases[] = {
        {dir / "Data" / ".download-Ab12Cd", outing, dir / "Data" / name,
         head + "the whole outing of LCU# 1234 under a temporary name.\nIt now has its name: " +
             (dir / "Data" / name).string() + wholeAgain},
        {dir / "Car2" / ".download-Pq34Rs", cut(outing.size() - 3),
         dir / "Car2" / (name + ".partial download"),
         head + "part of an outing of LCU# 1234 under a temporary name.\nIt was kept as " +
             (dir / "Car2" / (name + ".partial download")).string() + partAgain},
        {dir / "Data" / ".download-000000", cut(100), dir / "Data" / "download-000000.partial download",
         head + "part of an outing under a temporary name.\nIt was kept as " +
             (dir / "Data" / "download-000000.partial download").string() + partAgain},
        {dir / "Data" / ".download-Zr0Zr0", zeros, dir / "Data" / "download-Zr0Zr0.partial download",
         head + "part of an outing under a temporary name.\nIt was kept as " +
             (dir / "Data" / "download-Zr0Zr0.partial download").string() + partAgain},
        {dir / "Data" / ".download-Em0ty0",
         {},
         dir / "Data" / "download-Em0ty0.partial download",
         head +
             "an empty file (nothing of an outing was written into it) under a temporary name.\nIt was kept as " +
             (dir / "Data" / "download-Em0ty0.partial download").string() +
             ".\nThe logger was not reset, so it may still hold the outing: the next download brings it."},
        {dir / "Data" / ".download-Nd4te0", undated, dir / "Data" / "download-Nd4te0.partial download",
         head + "part of an outing of LCU# 1234 under a temporary name.\nIt was kept as " +
             (dir / "Data" / "download-Nd4te0.partial download").string() + partAgain},
    };
    for (const Case& c : cases) put(c.left, c.bytes);
    const std::filesystem::path others[] = {
        dir / "Data" / "notes.txt",         dir / "Data" / ".download-notes.txt",
        dir / "Data" / ".download-abc",     dir / "Car2" / "download-Ab12Cd",
        dir / "Setup" / ".download-Ab12Cd",  // not a folder downloads go to
    };
    for (const auto& p : others) put(p, {1, 2, 3});
    auto live = DataFileWriter::create((dir / "Data").string());
    ASSERT_TRUE(live.ok()) << live.message();
    ASSERT_TRUE(live->write(std::vector<std::uint8_t>(64, 1)));

    const std::string said = keepAbandonedDownloads(*store);

    std::vector<std::string> paragraphs;
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::size_t end = said.find("\n\n", at);
        paragraphs.push_back(said.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? end : end + 2;
    }
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        EXPECT_FALSE(std::filesystem::exists(c.left));
        EXPECT_EQ(readAll(c.now), c.bytes);
        expected.push_back(c.said);
    }
    std::sort(paragraphs.begin(), paragraphs.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paragraphs, expected);
    for (const auto& p : others) EXPECT_EQ(readAll(p), (std::vector<std::uint8_t>{1, 2, 3})) << p;
    std::size_t files = 0;
    for (const auto& folder : {dir / "Data", dir / "Car2"})
        files += static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
    EXPECT_EQ(files, std::size(cases) + 4 + 1) << "the running download keeps its file, nothing else is made";
    EXPECT_EQ(keepAbandonedDownloads(*store), "") << "what was kept is said once";
    auto committed = live->commit([](int) { return std::string("30E085A8.DAT"); });
    ASSERT_TRUE(committed.ok()) << committed.message();
    EXPECT_EQ(std::filesystem::file_size(committed.value()), 64u);
}

// Runs `work` in a child process, which `work` kills where the program is to be ended; true when
// it ended so. A child that does not is ended by its alarm.
bool killedInChild(const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::alarm(30);
        work();
        ::_exit(0);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A download ended (killed) or cut by a stop of the computer while it wrote, or after it had named
// the outing and before the logger's reset: the next start says which, what it kept, and that the
// logger may still hold the outing; the next download of a named outing is said and makes no
// second file. A stop after the naming was not said at all, and every cause was "the program or
// the computer stopped".
TEST_F(DownloadTest, AStopDuringADownloadIsSaidAsItWasAndTheOutingIsNotDoubled) {
    enum class Where { Writing, AtTheReset };
    struct Case {
        const char* name;
        Where where;
        bool computerStopped;
        std::string cause;
    };
    const Case cases[] = {
        {"ended while writing", Where::Writing, false, "Logpull was ended during a download"},
        {"ended before the reset", Where::AtTheReset, false, "Logpull was ended during a download"},
        {"the computer stopped while writing", Where::Writing, true,
         "The computer stopped during a download"},
        {"the computer stopped before the reset", Where::AtTheReset, true,
         "The computer stopped during a download"},
    };
    const std::string settingsPath = (dir / "settings.db").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& f : dataFiles()) std::filesystem::remove(f);
        ASSERT_TRUE(killedInChild([&] {
            auto opened = platform::SettingsStore::open(settingsPath);
            if (!opened) return;
            CUsbDevice child(std::make_unique<WatchedLink>(logger, [&](char request) {
                if (c.where == Where::AtTheReset && request == 'F') ::raise(SIGKILL);
            }));
            child.Poll();
            FakeProgress childProgress;
            childProgress.onPump = [&] {
                if (c.where == Where::Writing) ::raise(SIGKILL);
            };
            CarFile car;
            std::string named;
            (void)DownloadOuting(child, prompts, childProgress, **opened, car, named, {0});
        }));
        if (c.computerStopped) {
            for (DownloadStep step : readDownloadSteps(*store)) {
                step.boot = "an earlier start";
                ASSERT_TRUE(store->saveString(kUnfinishedDownloads, step.name, step.toText()));
            }
        }
        const std::string said = keepAbandonedDownloads(*store);
        const auto files = dataFiles();
        ASSERT_EQ(files.size(), 1u);
        const std::string kept = files[0].string();
        if (c.where == Where::Writing) {
            EXPECT_TRUE(kept.ends_with(".partial download")) << kept;
            EXPECT_EQ(said, c.cause +
                                "; it left part of an outing of LCU# 1234 under a temporary name.\n"
                                "It was kept as " +
                                kept +
                                ".\nThe logger was not reset, so it may still hold the outing: the next "
                                "download brings it again, whole.");
        } else {
            EXPECT_EQ(said, c.cause + " after it had saved the outing of LCU# 1234 as " + kept +
                                ", before the logger was reset.\nThe logger was not reset, so it may still "
                                "hold this outing: the next download brings it again, and says so when it "
                                "is already saved.");
        }
        EXPECT_EQ(keepAbandonedDownloads(*store), "") << "what was kept is said once";
        EXPECT_TRUE(readDownloadSteps(*store).empty());

        // The logger was not reset: the next download brings the outing again.
        prompts.messages.clear();
        ASSERT_TRUE(download()) << (prompts.messages.empty() ? "" : prompts.messages[0]);
        if (c.where == Where::AtTheReset) {
            EXPECT_EQ(path, kept);
            EXPECT_EQ(prompts.messages,
                      std::vector<std::string>{
                          "This outing (LCU# 1234, session 1, outing 1) was already saved as " + kept +
                          ": no second file was made."});
            EXPECT_EQ(dataFiles().size(), 1u);
        } else {
            EXPECT_TRUE(prompts.messages.empty()) << prompts.messages[0];
            EXPECT_EQ(dataFiles().size(), 2u);
        }
        EXPECT_EQ(logger.headerCopy().LoggedTime, 0);
        logger.holdOuting(shared::CarConfig::fromBytes(readAll(path)).value(), logged);
    }
}

// An empty folder on another file system than the test's folder, for a share's mount point that
// shows the computer's own disk once the share dropped; empty when there is none here.
std::filesystem::path folderOnAnotherFileSystem(const std::filesystem::path& beside) {
    struct stat here {};
    if (::stat(beside.c_str(), &here) != 0) return {};
    for (const char* root : {"/dev/shm", "/run/user", "/tmp", "/var/tmp"}) {
        std::error_code ec;
        const auto folder =
            std::filesystem::path(root) / ("logpull-mount-point-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder, ec);
        struct stat there {};
        if (!ec && ::stat(folder.c_str(), &there) == 0 && there.st_dev != here.st_dev) return folder;
        std::filesystem::remove_all(folder, ec);
    }
    return {};
}

// A download whose folder failed (a share gone) said so then, and its hidden file, which could not
// be removed from the folder that was away, is there again when the folder comes back. The next
// start named the cause "the program or the computer stopped"; now it says the folder failed. A
// share that drops leaves its mount point, an empty folder of the computer's own disk: the
// download forgot its step there (the folder answered, without the file), and the start after the
// share came back said the same wrong cause. A start while the share is away says nothing of it,
// and a download tried again then wrote the outing onto the disk under the mount point and reset
// the logger: it is refused now, saying why.
TEST_F(DownloadTest, AHiddenFileLeftByAFolderThatFailedIsSaidSoAtTheNextStart) {
    const std::filesystem::path mountPoint = folderOnAnotherFileSystem(dir);
    struct Case {
        std::string name;
        bool leavesMountPoint;        // the folder's path then shows another file system's empty folder
        bool backUnderAnotherDevice;  // as a network share mounted again is numbered anew
    };
    const std::vector<Case> cases = {
        {"the folder goes away", false, false},
        {"the share drops and leaves its mount point", true, false},
        {"the share drops and comes back under another device number", true, true}};
    std::vector<std::string> names;
    for (const Case& c : cases) names.push_back(c.name);
    test_support::runEachCaseThatCanBeMade(names, [&](std::size_t i) -> std::string {
        const Case& c = cases[i];
        if (c.leavesMountPoint && mountPoint.empty()) return "no second file system to stand for the disk";
        std::filesystem::remove_all(dir / "Data");
        std::filesystem::create_directories(dir / "Data");
        if (i > 0) logged = logger.logOuting(2000);  // the outing after the last case's reset
        goOnLine();
        progress.onPump = [&] {
            if (std::filesystem::is_symlink(dir / "Data") || !std::filesystem::exists(dir / "Data")) return;
            std::filesystem::rename(dir / "Data", dir / "Away");
            if (c.leavesMountPoint) std::filesystem::create_directory_symlink(mountPoint, dir / "Data");
        };
        EXPECT_FALSE(download());
        progress.onPump = {};
        if (c.backUnderAnotherDevice) {
            for (DownloadStep step : readDownloadSteps(*store)) {
                step.device += 1;
                EXPECT_TRUE(store->saveString(kUnfinishedDownloads, step.name, step.toText()));
            }
        }
        EXPECT_EQ(keepAbandonedDownloads(*store), "") << "said while the share is away";
        // Tried again while the share is away: nothing lands on the disk under its mount point.
        prompts.messages.clear();
        EXPECT_FALSE(download());
        EXPECT_EQ(logger.headerCopy().LoggedTime, 2000) << "the logger was reset";
        if (c.leavesMountPoint) {
            EXPECT_TRUE(std::filesystem::is_empty(mountPoint)) << "written under the mount point";
            const std::string mount = shared::mountPointHolding(dir.string());
            EXPECT_EQ(prompts.messages,
                      std::vector<std::string>{
                          "Failed to open output file\nThe data folder " + (dir / "Data").string() +
                          " cannot be reached: a download there failed" +
                          (mount == "/" ? ", and it is not on the file system it was on then"
                                        : ", and the share mounted at " + mount + " is not mounted again") +
                          ".\nThe logger was not reset and still holds the outing."});
        }
        std::filesystem::remove(dir / "Data");
        std::filesystem::rename(dir / "Away", dir / "Data");
        const std::string said = keepAbandonedDownloads(*store);
        const auto files = dataFiles();
        EXPECT_EQ(files.size(), 1u);
        if (files.size() != 1u) return {};
        EXPECT_EQ(said,
                  "A download could not be finished because its folder failed (No such file or directory); "
                  "it left the whole outing of LCU# 1234 under a temporary name.\nIt now has its name: " +
                      files[0].string() +
                      ".\nThe logger was not reset, so it may still hold this outing: the next download "
                      "brings it again, and says so when it is already saved.");
        prompts.messages.clear();
        EXPECT_TRUE(download());
        EXPECT_EQ(path, files[0].string());
        EXPECT_EQ(dataFiles().size(), 1u);
        EXPECT_EQ(prompts.messages.size(), 1u);
        return {};
    });
    if (!mountPoint.empty()) std::filesystem::remove_all(mountPoint);
}

// A share that dropped mid-download (its hidden file left there), back, and the outing downloaded
// again from the logger that was not reset: the next start named the file left as a second copy
// of the outing without the check the download makes, and the next download then said "already
// saved as" one of the two. The file left is set aside now, and said; the folder holds one outing.
TEST_F(DownloadTest, AFileLeftOfAnOutingTheFolderHoldsIsSetAsideNotNamedAgain) {
    progress.onPump = [&] {
        if (std::filesystem::exists(dir / "Data")) std::filesystem::rename(dir / "Data", dir / "Away");
    };
    EXPECT_FALSE(download());
    progress.onPump = {};
    std::filesystem::rename(dir / "Away", dir / "Data");
    prompts.messages.clear();
    ASSERT_TRUE(download()) << (prompts.messages.empty() ? "" : prompts.messages[0]);
    const std::string saved = path;
    const auto outing = readAll(saved);

    const std::string said = keepAbandonedDownloads(*store);

    const auto outings = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& p : dataFiles())
            if (p.extension() == ".DAT") found.push_back(p);
        return found;
    };
    ASSERT_EQ(outings(), std::vector<std::filesystem::path>{saved});
    std::vector<std::filesystem::path> aside;
    for (const auto& p : dataFiles())
        if (p.filename().string().ends_with(".partial download")) aside.push_back(p);
    ASSERT_EQ(aside.size(), 1u);
    const auto left = readAll(aside[0]);
    ASSERT_EQ(left.size(), outing.size());
    EXPECT_TRUE(std::equal(left.begin() + 32, left.end(), outing.begin() + 32)) << "the very outing";
    EXPECT_EQ(said,
              "A download could not be finished because its folder failed (No such file or directory); "
              "it left the whole outing of LCU# 1234 under a temporary name.\nThe data folder already holds "
              "this outing as " +
                  saved + ": no second file of it was made; the file left was set aside as " +
                  aside[0].string() + ".\nThe logger was reset afterwards, by the download that saved " +
                  saved + ".");

    // The outing fetched once more is the one file there.
    logger.holdOuting(shared::CarConfig::fromBytes(outing).value(), logged);
    prompts.messages.clear();
    ASSERT_TRUE(download());
    EXPECT_EQ(path, saved);
    EXPECT_EQ(outings(), std::vector<std::filesystem::path>{saved});
}

// The kept steps of unfinished downloads are a settings row, which anything may have written: the
// sweep renamed hidden files in whatever folder a step named. A step naming a folder no download
// goes to, or an outing outside its own folder, is refused and said, and nothing there changes.
TEST_F(DownloadTest, AKeptStepNamingAFolderNoDownloadGoesToIsRefused) {
    ASSERT_TRUE(download());
    const auto outing = readAll(path);
    std::filesystem::create_directories(dir / "Elsewhere");
    const auto elsewhere = dir / "Elsewhere" / ".download-Ab12Cd";
    std::ofstream(elsewhere, std::ios::binary)
        .write(reinterpret_cast<const char*>(outing.data()), static_cast<std::streamsize>(outing.size()));
    const auto named = dir / "Elsewhere" / "30E085A7.DAT";
    std::filesystem::copy_file(path, named);
    std::filesystem::remove(path);
    DownloadStep away;
    away.name = elsewhere.filename().string();
    away.folder = (dir / "Elsewhere").string();
    away.device = platform::fileStampOf(elsewhere.string())->Device;
    away.inode = platform::fileStampOf(elsewhere.string())->Inode;
    away.serial = 1234;
    DownloadStep outside = away;
    outside.name = ".download-Zz99Zz";
    outside.step = DownloadStep::Step::Named;
    outside.folder = (dir / "Data").string();
    outside.named = named.string();
    outside.device = platform::fileStampOf(named.string())->Device;
    outside.inode = platform::fileStampOf(named.string())->Inode;
    for (const DownloadStep& step : {away, outside})
        ASSERT_TRUE(store->saveString(kUnfinishedDownloads, step.name, step.toText()));

    const std::string said = keepAbandonedDownloads(*store);

    EXPECT_EQ(readAll(elsewhere), outing) << "left where it is";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "Elsewhere"), {}), 2);
    const std::string kept =
        "An unfinished download kept in the settings (Logpull\\Unfinished Downloads) names ";
    const std::string forgotten = ": nothing was looked into or renamed for it, and it was forgotten.";
    EXPECT_EQ(said, kept + "the folder " + away.folder + ", which is no download folder of Logpull" +
                        forgotten + "\n\n" + kept + "the outing " + named.string() +
                        ", which is not in its folder " + outside.folder + forgotten);
    EXPECT_TRUE(readDownloadSteps(*store).empty());
    EXPECT_EQ(keepAbandonedDownloads(*store), "");
}

// A download folder that is the mount point of a share not mounted took the outing onto the
// computer's own disk, under the mount point, and the logger was reset; once the share was mounted
// the file was hidden. It is said not reached now, as the configuration program says a setup folder
// in that state, nothing is written under it and the logger keeps the outing.
TEST_F(DownloadTest, AFolderThatIsAShareNotMountedTakesNothingAndTheLoggerKeepsTheOuting) {
    struct MountTable {
        explicit MountTable(const std::filesystem::path& file, const std::string& text) {
            std::ofstream(file) << text;
            ::setenv("QUORVANE_FSTAB", file.c_str(), 1);
        }
        ~MountTable() { ::unsetenv("QUORVANE_FSTAB"); }
    };
    std::filesystem::create_directories(dir / "Share");
    const MountTable table(dir / "fstab", "//pits/car1 " + (dir / "Share").string() + " cifs noauto 0 0\n");
    struct Case {
        const char* name;
        std::filesystem::path folder;
        std::string setting;
    };
    const Case cases[] = {
        {"the registration's download folder", dir / "Share", (dir / "Share").string()},
        {"the data folder", dir / "Share" / "Data", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(c.folder);
        ASSERT_TRUE(store->saveString(settings::registrationSection(1), "Download", c.setting));
        ASSERT_TRUE(store->saveString(settings::kPaths, settings::kDataDirectory,
                                      c.setting.empty() ? c.folder.string() : (dir / "Data").string()));
        prompts.messages.clear();
        EXPECT_FALSE(download());
        EXPECT_EQ(
            prompts.messages,
            std::vector<std::string>{
                "Failed to open output file\nThe data folder " + c.folder.string() + " cannot be reached: " +
                (c.folder == dir / "Share"
                     ? "it is the mount point of //pits/car1"
                     : "it lies under " + (dir / "Share").string() + ", the mount point of //pits/car1") +
                ", which is not mounted.\nThe logger was not reset and still holds the "
                "outing."});
        std::size_t under = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::recursive_directory_iterator(dir / "Share"))
            ++under;
        EXPECT_EQ(under, c.folder == dir / "Share" ? 0u : 1u) << "nothing written under the mount point";
        EXPECT_EQ(logger.headerCopy().LoggedTime, 2000);
        EXPECT_TRUE(readDownloadSteps(*store).empty());
    }
}

TEST_F(DownloadTest, WrappedRegionIsWrittenOldestDataFirst) {
    // One region of 10,000 bytes whose write position lies 4,000 bytes after its start.
    loggersim::Logger wrapped(1234, 2);
    editHeader(wrapped, [](shared::CarConfig& h) {
        setTable(h, {{3, 2}});
        const auto start = shared::encodeMemoryPosition(kPageSize);
        const auto next = shared::encodeMemoryPosition(kPageSize + 10000);
        h.LoggingTable[0].StartOffset = h.LoggingTable[0].EndOffset = start.Offset;
        h.LoggingTable[0].StartPage = h.LoggingTable[0].EndPage = start.Page;
        h.LoggingTable[1].StartOffset = next.Offset;
        h.LoggingTable[1].StartPage = next.Page;
    });
    std::vector<std::uint8_t> stream(14000);
    for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<std::uint8_t>(i * 13 + i / 256);
    wrapped.logBytes(0, stream);
    wrapped.setLoggedTime(5000);
    const auto region = wrapped.dataMemory(kPageSize, 10000);

    CUsbDevice dev(std::make_unique<loggersim::InProcessLink>(wrapped));
    dev.Poll();
    ASSERT_TRUE(DownloadOuting(dev, prompts, progress, *store, carRecord, path, {0}));
    const auto file = readAll(path);
    ASSERT_EQ(file.size(), kHeaderSize + 10000);
    EXPECT_TRUE(std::equal(region.begin() + 4000, region.end(), file.begin() + kHeaderSize));
    EXPECT_TRUE(std::equal(region.begin(), region.begin() + 4000, file.begin() + kHeaderSize + 6000));
    // That is the last 10,000 bytes logged, in the order they were logged.
    EXPECT_TRUE(std::equal(stream.begin() + 4000, stream.end(), file.begin() + kHeaderSize));
}

TEST_F(DownloadTest, EmptyRegionsAddNothingAndDoNotStepTheProgress) {
    loggersim::Logger sparse(1234, 2);
    const std::array<std::array<std::uint16_t, 3>, 3> table{{{3, 3, 2}, {4, 6, 4}, {5, 9, 2}}};
    sparse.configureTable(table);
    std::vector<std::uint8_t> bytes(64, 0x5A);
    sparse.logBytes(1, bytes);
    sparse.setLoggedTime(100);
    CUsbDevice dev(std::make_unique<loggersim::InProcessLink>(sparse));
    dev.Poll();
    ASSERT_TRUE(DownloadOuting(dev, prompts, progress, *store, carRecord, path, {0}));
    EXPECT_EQ(readAll(path).size(), kHeaderSize + 64);
    EXPECT_EQ(progress.count, 3);
    EXPECT_EQ(progress.steps, 1);
}

// The run command's logger logs its next outing on each configuration it receives. Whatever
// command looked after it before, the next download holds the one outing it logged: the
// header's logged time and beacons are the outing's and each block holds the samples its rate
// gives over that time, no more. A logger that holds no outing logs one on a configuration
// only: the log book reset writes a header with the logging state as cleared as a
// configuration's, and still nothing is logged.
TEST_F(DownloadTest, AfterEachMaintenanceCommandTheDownloadedHeaderAgreesWithItsData) {
    const shared::CarConfig outing = logger.headerCopy();
    logger.logOnEachConfiguration(logger.heldOuting());
    std::vector<std::uint8_t> data;
    for (const auto& block : logged) data.insert(data.end(), block.begin(), block.end());
    shared::CarConfig nothingLogged = outing;
    nothingLogged.LoggedTime = 0;
    nothingLogged.BeaconCount = 0;
    nothingLogged.BeaconTimes = {};
    const std::vector<std::vector<std::uint8_t>> noBlocks(logged.size());
    const auto resetLogbook = [&] { return ResetLogbook(*device, prompts, {2026, 6, 14, 16, 0, 0, 0}); };
    const auto sendConfig = [&] { return OnSendConfig(*device, prompts, *store, carRecord); };
    enum class Held { Outing, Nothing };
    struct Case {
        const char* command;
        std::function<bool()> run;
        Held held;
        bool logged;  // the logger holds an outing afterwards
    };
    const Case cases[] = {
        {"Reset Logbook", resetLogbook, Held::Outing, true},
        {"Protect Data",
         [&] { return store->saveInt(settings::kSettings, settings::kPreserveBuffer, 1).ok(); }, Held::Outing,
         true},
        {"Session Data",
         [&] {
             auto block = ReadSessionData(*device, prompts);
             if (!block) return false;
             block->apply({3, 4, 5, 1});
             return WriteSessionData(*device, prompts, *block);
         },
         Held::Outing, true},
        {"Extract Setup", [&] { return ExtractSetup(*device, prompts, (dir / "extract.stp").string()); },
         Held::Outing, true},
        {"Start Logger",
         [&] { return StartLogger(*device, prompts, true) && StartLogger(*device, prompts, false); },
         Held::Outing, true},
        {"Send Config", sendConfig, Held::Outing, true},
        {"Reset Logbook on an empty logger", resetLogbook, Held::Nothing, false},
        {"Send Config on an empty logger", sendConfig, Held::Nothing, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ASSERT_TRUE(store->saveInt(settings::kSettings, settings::kPreserveBuffer, 0).ok());
        if (c.held == Held::Outing) {
            logger.holdOuting(outing, logged);
        } else {
            logger.holdOuting(nothingLogged, noBlocks);
        }
        const std::int16_t outingNumber = logger.headerCopy().OutingNumber;
        prompts.messages.clear();
        ASSERT_TRUE(c.run()) << (prompts.messages.empty() ? "" : prompts.messages.back());
        if (c.held == Held::Nothing) {
            EXPECT_EQ(logger.headerCopy().OutingNumber, outingNumber + (c.logged ? 1 : 0));
        }
        if (!c.logged) {
            EXPECT_EQ(logger.headerCopy().LoggedTime, 0);
            EXPECT_FALSE(download());
            EXPECT_EQ(prompts.messages, std::vector<std::string>{"LCU has no data to download"});
            continue;
        }
        ASSERT_TRUE(download()) << (prompts.messages.empty() ? "" : prompts.messages.back());
        const auto file = readAll(path);
        ASSERT_GE(file.size(), kHeaderSize);
        const shared::CarConfig header = shared::CarConfig::fromBytes(file).value();
        EXPECT_EQ(header.LoggedTime, 2000);
        EXPECT_EQ(header.BeaconCount, 1);
        EXPECT_EQ(header.BeaconTimes[0], 900);
        std::size_t bytes = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const std::uint64_t hz = kRateHz[header.LoggingTable[k].RateCode];
            bytes += hz * static_cast<std::uint64_t>(header.LoggedTime) / 1000 *
                     header.LoggingTable[k].SampleBytes;
        }
        EXPECT_EQ(file.size() - kHeaderSize, bytes);
        EXPECT_TRUE(std::equal(file.begin() + kHeaderSize, file.end(), data.begin(), data.end()));
    }
}

}  // namespace
}  // namespace logpull::test
