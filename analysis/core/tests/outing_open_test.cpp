/*
 * Opens logger data files through OpenOutingFile and checks what lands in the session: the outing
 * record, its channels and laps, the descriptor table and the messages for the user. Most tests
 * shape a file with LoggerDataWriter and open it through the fixture, which first writes both the
 * descriptor file and the data file. Tests that need the files left as they are on disk set
 * CurrentOuting and call OpenOutingFile themselves. The rest check helpers directly, such as rate
 * codes, version comparison, lap channel records and date text.
 */
#include "analysis/core/outing_open.h"
#include "analysis/core/channel_data.h"
#include "analysis/core/outing_sample_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/number_rules.h"
#include "platform/core/write_journal.h"
#include "outing_fixture.h"
#include "shared/car_image_file.h"
#include "shared/channel_descriptors.h"
#include "tools/testsupport/ordinary_user.h"

namespace shared {
// Failed checks show a message as its title and text.
void PrintTo(const UserMessage& m, std::ostream* os) { *os << '{' << m.Title << ": " << m.Text << '}'; }
}  // namespace shared

namespace analysis::core {
namespace {

using test::OutingFixture;
using testdata::LoggerDataWriter;

// A screen maximum of 100 and colour 0 are taken over unchanged by an open, so a test passes other
// values only where it is about limits or colours.
testdata::DescriptorSpec settings(const char* name, std::int16_t colour = 0, std::int16_t screenMax = 100,
                                  std::int16_t type = 0, const char* units = "") {
    testdata::DescriptorSpec d;
    d.name = name;
    d.units = units;
    d.colourIndex = colour;
    d.screenMax = screenMax;
    d.channelType = type;
    return d;
}

// The smallest file with samples that opens: 500 samples at rate code 3, which is 100 a second,
// cover exactly the 5,000 ms of logged time.
LoggerDataWriter oneChannel() {
    LoggerDataWriter w;
    w.channel(300, 3, 2, testdata::samplesI16(std::vector<int>(500, 1))).loggedTime(5000);
    return w;
}

class OutingOpenTest : public OutingFixture {};

TEST_F(OutingOpenTest, CopiesTheHeaderIntoTheOuting) {
    // Each math definition adds one channel behind the logged and the calculated ones. Two names
    // give the ids 1027 and 1028.
    session->MathDefinitionNames = {"Math A", "Math B"};
    LoggerDataWriter w;
    for (int k = 0; k < 20; ++k)
        w.channel(static_cast<std::int16_t>(300 + k), 3, 2, testdata::samplesI16({1, 2}));
    w.loggedTime(5000).edit([](shared::CarConfig& c) {
        c.SessionNumber = 0;
        c.OutingNumber = 4;
        c.LapNumber = 11;
        c.PaceLaps = 2;
        c.LoggerClock = 125;
        c.LoggerSerial = 40000;
        c.SplitRecordCount = 9;
        platform::storeText(c.DriverName, "Ann");
    });
    // Slot 3 is used so that a record put into the first slot by mistake would be noticed.
    const auto result = open(w, 3);
    ASSERT_TRUE(result.Opened);
    const OutingRecord& o = outing(3);
    EXPECT_EQ(o.Loaded, kTrue);
    // Session, outing and lap are stored from 0 and shown from 1, so 0, 4 and 11 become 001, 005
    // and 012.
    EXPECT_EQ(o.OutingLabel, "[001.005.012]");
    // The clock is in minutes: 125 is two hours and five minutes.
    EXPECT_EQ(o.ClockText, "02:05");
    // 40000 is above the signed 16-bit range, so the serial number must not turn negative on its
    // way into the record.
    EXPECT_EQ(o.LoggerSerial, 40000);
    // The pace laps are taken from the lap number counted from 1: 11 + 1 - 2 = 10.
    EXPECT_EQ(o.CountedLaps, 10);
    EXPECT_EQ(o.SplitRecordCount, 0);
    EXPECT_EQ(platform::fetchText(o.Driver), "Ann");
    EXPECT_EQ(o.LoggedChannelCount, 20);
    // 20 logged, 3 calculated and 2 math channels make 25. The vector holds one record more than
    // the count, so its size must not be used as the number of channels.
    EXPECT_EQ(o.ChannelCount, 25);
    EXPECT_EQ(o.Channels.size(), 26u);
    EXPECT_EQ(o.Channels[23].ChannelId, 1027);
    EXPECT_EQ(o.Channels[24].ChannelId, 1028);
    EXPECT_EQ(o.DataFilePath, path("RUN.DAT"));
    // The header of 16384 bytes and 20 blocks of 4 bytes come to 16464 bytes, shown as whole
    // kilobytes.
    EXPECT_EQ(o.FileSizeText, "16KB");
    EXPECT_EQ(folder().ReportsOutOfDate, kTrue);
    EXPECT_TRUE(IsOutingLoaded(folder()));
    EXPECT_FALSE(IsOutingLoaded(session->Folders[1]));
}

TEST_F(OutingOpenTest, ClockOfManyHours) {
    auto w = oneChannel();
    w.edit([](shared::CarConfig& c) { c.LoggerClock = 6000; });
    ASSERT_TRUE(open(w).Opened);
    // 6000 minutes are 100 hours. The hours do not start again at 24 and may take three digits.
    EXPECT_EQ(outing().ClockText, "100:00");
}

TEST_F(OutingOpenTest, EmptyLoggingTableHasOnlyTheCalculatedChannels) {
    LoggerDataWriter w;
    w.loggedTime(1000);
    ASSERT_TRUE(open(w).Opened);
    // With nothing logged, the calculated channels 1024 to 1026 move to the front, so a channel's
    // place in the list depends on how many were logged.
    EXPECT_EQ(outing().ChannelCount, 3);
    EXPECT_EQ(outing().Channels.size(), 4u);
    EXPECT_EQ(outing().SampleDataEnd, 16385);
    EXPECT_EQ(outing().Channels[0].ChannelId, 1024);
}

TEST_F(OutingOpenTest, BeaconCountIsLimitedTo255) {
    LoggerDataWriter w;
    // 1,000 samples at one a second back the 1,000,000 ms the beacons need.
    w.channel(300, 9, 1, testdata::samplesU8(std::vector<int>(1000, 1)));
    w.edit([](shared::CarConfig& c) {
        c.BeaconCount = 300;
        c.LoggedTime = 1000000;
        // Fills 256 times although the limit is 255, so the last one must not start a lap.
        for (int i = 0; i < 256; ++i) c.BeaconTimes[static_cast<std::size_t>(i)] = 1000 * (i + 1);
    });
    ASSERT_TRUE(open(w).Opened);
    EXPECT_EQ(session->LoadedHeader.BeaconCount, 255);
    // 255 beacons cut the outing into 256 laps, and a closing record behind them marks the end of
    // the last one. Code that needs a lap's end can therefore look at the record after it.
    EXPECT_EQ(outing().Laps.size(), 257u);
    EXPECT_EQ(outing().LapCount, 256);
}

// The messages of an open run as an ordinary user: root reads every file.
std::optional<std::vector<UserMessage>> openAs(const test_support::OrdinaryUser& user,
                                               AnalysisSession& session, const std::string& path,
                                               OutingOpenServices& services) {
    // The result comes back as one string, so the messages are flattened: title, NUL, text, NUL.
    // This works as long as neither part contains a NUL itself.
    const auto said = test_support::runAsUser(user, [&] {
        std::string out;
        for (const auto& m : OpenOutingFile(session, path, services).Messages)
            out += m.Title + '\0' + m.Text + '\0';
        return out;
    });
    // No value means that the run as this user failed. An open without messages gives an empty
    // list instead, and callers must keep the two apart.
    if (!said) return std::nullopt;
    std::vector<UserMessage> messages;
    for (std::size_t at = 0; at < said->size();) {
        // Reads the pairs back. For "A", NUL, "B", NUL the title ends at 1 and the text at 3, and
        // the next message would start at 4, which is the end here.
        const std::size_t title = said->find('\0', at);
        const std::size_t text = said->find('\0', title + 1);
        messages.push_back({said->substr(at, title - at), said->substr(title + 1, text - title - 1)});
        at = text + 1;
    }
    return messages;
}

// A file that cannot be used is named once, with the reason: one that cannot be opened in the
// one message of a missing file; one whose header cannot be read in the first of the two
// messages of a header that fails. Nothing at the path is read that is no file (a FIFO would
// wait for a writer).
TEST_F(OutingOpenTest, AFileThatCannotBeUsedIsNamedWithTheReason) {
    // This test calls OpenOutingFile directly, so it has to write the descriptor file that the
    // fixture's open() would otherwise write.
    ASSERT_TRUE(descriptors.write(std::filesystem::path(path("CHANNEL.DSC"))).ok());
    const auto writeBytes = [](const std::string& at, const std::string& bytes) {
        std::ofstream(at, std::ios::binary) << bytes;
    };
    // A header that fails gives two messages, and the reason stands in the first one only.
    const auto headerError = [](const std::string& at, const std::string& reason) {
        return std::vector<UserMessage>{
            {"File Open", "Error processing data file header " + at + "\n\n" + reason},
            {"Process header", "Unable to process header of " + at}};
    };
    // A missing file gives the bare sentence. For the other causes the reason follows after a
    // blank line.
    const auto unable = [](const std::string& at, const std::string& reason = {}) {
        return std::vector<UserMessage>{
            {"File Open", "Unable to open file " + at + (reason.empty() ? "" : "\n\n" + reason)}};
    };
    // Longer than the 16384-byte header, so the length check passes and the content is what fails.
    // The formula gives the same bytes on every run.
    std::string garbage(20000, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
    // `make` puts something at the path and `messages` gives the complete list expected for that
    // path. The flag marks the case that needs a user without root's rights.
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        std::function<std::vector<UserMessage>(const std::string&)> messages;
        bool asOrdinaryUser = false;
    } cases[] = {
        {"missing", [](const std::string&) {}, [&](const std::string& p) { return unable(p); }},
        {"no permission",
         [](const std::string& p) {
             ASSERT_TRUE(oneChannel().write(p).ok());
             std::filesystem::permissions(p, std::filesystem::perms::none);
         },
         [&](const std::string& p) { return unable(p, "Permission denied"); }, true},
        {"a directory", [](const std::string& p) { std::filesystem::create_directory(p); },
         [&](const std::string& p) { return unable(p, "Is a directory"); }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         [&](const std::string& p) { return unable(p, "Not a regular file"); }},
        {"empty", [&](const std::string& p) { writeBytes(p, ""); },
         [&](const std::string& p) { return headerError(p, "The file is empty"); }},
        {"garbage", [&](const std::string& p) { writeBytes(p, garbage); },
         [&](const std::string& p) { return headerError(p, "Version text does not start with a digit"); }},
        {"cut short",
         [](const std::string& p) {
             ASSERT_TRUE(oneChannel().write(p).ok());
             std::filesystem::resize_file(p, 1000);
         },
         [&](const std::string& p) {
             return headerError(p, "The file holds 1000 of the 16384 bytes of a data file header");
         }},
    };
    const auto user = test_support::ordinaryUser();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A name of its own for each case keeps the directory, the FIFO and the unreadable file of
        // earlier cases out of the way.
        const std::string p = path("CASE" + std::to_string(++n) + ".DAT");
        c.make(p);
        std::optional<std::vector<UserMessage>> said;
        if (!c.asOrdinaryUser) {
            said = OpenOutingFile(*session, p, services).Messages;
        } else if (user) {
            said = openAs(*user, *session, p, services);
        } else {
            continue;  // no user to whom a permission applies
        }
        // Stops the test before an empty result is dereferenced.
        ASSERT_TRUE(said.has_value());
        EXPECT_EQ(*said, c.messages(p));
        EXPECT_EQ(outing().Loaded, kFalse);
    }
}

// A journal left beside the file that cannot be read: the box said only the system's last words
// ("Permission denied", "Too many levels of symbolic links"), not that a journal was why, nor
// where it lies. Now it gives the whole reason, naming the journal.
TEST_F(OutingOpenTest, AJournalThatCannotBeReadIsNamedInTheReason) {
    ASSERT_TRUE(descriptors.write(std::filesystem::path(path("CHANNEL.DSC"))).ok());
    struct Case {
        const char* what;
        std::function<void(const std::string& journal)> make;
        const char* why;
        bool asOrdinaryUser = false;
    } cases[] = {
        {"a link", [](const std::string& j) { std::filesystem::create_symlink("elsewhere", j); },
         "symbolic link"},
        {"no permission",
         [](const std::string& j) {
             std::ofstream(j) << "QUORVANE-JOURNAL";
             std::filesystem::permissions(j, std::filesystem::perms::none);
         },
         "Permission denied", true},
    };
    const auto user = test_support::ordinaryUser();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string p = path("JOURNAL" + std::to_string(++n) + ".DAT");
        // The data file is sound. The journal beside it is the one thing that keeps the outing
        // from opening.
        ASSERT_TRUE(oneChannel().write(p).ok());
        const std::string journal = platform::journalPathOf(p);
        c.make(journal);
        std::optional<std::vector<UserMessage>> said;
        if (!c.asOrdinaryUser) {
            said = OpenOutingFile(*session, p, services).Messages;
        } else if (user) {
            said = openAs(*user, *session, p, services);
        } else {
            continue;  // no user to whom a permission applies
        }
        ASSERT_TRUE(said.has_value());
        // One message, not two: a journal that cannot be read counts as a file that cannot be
        // opened, and the header is not blamed.
        ASSERT_EQ(said->size(), 1u);
        const std::string& text = said->front().Text;
        EXPECT_TRUE(text.starts_with("Unable to open file " + p + "\n\n")) << text;
        EXPECT_NE(text.find(journal), std::string::npos) << text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        EXPECT_EQ(outing().Loaded, kFalse);
    }
}

TEST_F(OutingOpenTest, NameThatDiffersOnlyInCaseStillOpens) {
    // The file is stored as Run1.dat and asked for as RUN1.DAT. The record has to keep the name
    // found on disk, since later reads and writes go by DataFilePath.
    ASSERT_TRUE(open(oneChannel(), 0, "Run1.dat").Opened);
    session->CurrentOuting = 1;
    const auto result = OpenOutingFile(*session, path("RUN1.DAT"), services);
    ASSERT_TRUE(result.Opened);
    EXPECT_EQ(outing(1).DataFilePath, path("Run1.dat"));
}

TEST_F(OutingOpenTest, FailedOpenLeavesTheLoadedSlotAsItWas) {
    ASSERT_TRUE(open(oneChannel()).Opened);
    // The loaded file has one logged channel and each bad file has four, so a failed open that had
    // already replaced the channel list would change this number.
    const std::size_t channels = outing().Channels.size();

    struct Case {
        const char* name;
        std::function<void(shared::CarConfig&)> spoil;
        const char* reason;
    } cases[] = {
        {"version not a digit", [](shared::CarConfig& c) { platform::storeText(c.FileVersion, "X.1"); },
         "Version text does not start with a digit"},
        {"logging table count 200", [](shared::CarConfig& c) { c.LoggingTableCount = 200; },
         "Invalid logging table count 200"},
        {"negative beacon count", [](shared::CarConfig& c) { c.BeaconCount = -4; }, "Negative beacon count"},
        {"block ending before it starts", [](shared::CarConfig& c) { c.LoggingTable[0].EndPage = 0; },
         "Sample block 0 out of range"},
    };
    // All cases aim at slot 0, which already holds an outing. The open must therefore check the
    // whole header before it changes the record, or the user would lose the outing on screen to a
    // bad file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoggerDataWriter bad;
        for (int k = 0; k < 4; ++k)
            bad.channel(static_cast<std::int16_t>(300 + k), 3, 2, testdata::samplesI16({1}));
        bad.loggedTime(1000).edit(c.spoil);
        const auto result = open(bad, 0, "BAD.DAT");
        EXPECT_FALSE(result.Opened);
        ASSERT_EQ(result.Messages.size(), 2u);
        EXPECT_EQ(result.Messages[0], (UserMessage{"File Open", "Error processing data file header " +
                                                                    path("BAD.DAT") + "\n\n" + c.reason}));
        EXPECT_EQ(result.Messages[1],
                  (UserMessage{"Process header", "Unable to process header of " + path("BAD.DAT")}));
        EXPECT_EQ(outing().Loaded, kTrue);
        EXPECT_EQ(outing().DataFilePath, path("RUN.DAT"));
        EXPECT_EQ(outing().Channels.size(), channels);
    }
}

// With 5,000 ms of slack on top of 2,000 ms of samples, the limit for this channel is 7,000 ms, so
// 62,000 is far beyond it. A negative time has a reason of its own and is refused whether or not
// beacons are processed.
TEST_F(OutingOpenTest, LoggedTimeTheSamplesCannotBackIsAHeaderError) {
    // Channel 300 holds 2,000 samples at 1,000 a second: 2,000 ms, and 5,000 ms of slack.
    const auto samples = testdata::samplesU8(std::vector<int>(2000, 7));
    struct Case {
        const char* name;
        std::function<void(LoggerDataWriter&)> make;
        // Stands for the cases that name no reason; the negative times override it.
        const char* reason = "Logged time beyond the samples the file holds";
    } cases[] = {
        {"logged time at its maximum",
         [&](LoggerDataWriter& w) { w.channel(300, 0, 1, samples).loggedTime(2147483647); }},
        {"lowest logged time",
         [&](LoggerDataWriter& w) { w.channel(300, 0, 1, samples).loggedTime(-2147483647 - 1); },
         "Negative logged time"},
        {"negative logged time", [&](LoggerDataWriter& w) { w.channel(300, 0, 1, samples).loggedTime(-1); },
         "Negative logged time"},
        {"negative logged time, beacons ignored",
         [&](LoggerDataWriter& w) {
             session->ProcessBeacon = false;
             w.channel(300, 0, 1, samples).loggedTime(-600);
         },
         "Negative logged time"},
        {"a minute past the samples",
         [&](LoggerDataWriter& w) { w.channel(300, 0, 1, samples).loggedTime(62000); }},
        {"a second channel too short",
         [&](LoggerDataWriter& w) {
             // 6,000 ms would pass for channel 300, but three samples at 1,000 a second back only
             // 3 ms, or 5,003 ms with the slack. One channel that is too short is enough to refuse
             // the file.
             w.channel(300, 0, 1, samples).channel(301, 0, 1, testdata::samplesU8({1, 2, 3}));
             w.loggedTime(6000);
         }},
        {"no channel and a long logged time", [](LoggerDataWriter& w) { w.loggedTime(100000); }},
        {"wrapped, retained time past the samples",
         [&](LoggerDataWriter& w) {
             // For a wrapped file the time kept in the file is what the samples must back, and
             // here that is well past the 2,000 ms they hold.
             w.channel(300, 0, 1, samples).loggedTime(100000).edit([](shared::CarConfig& c) {
                 c.WrapCount = 1;
                 c.WrapTime = 90000;
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One case switches beacon processing off in its `make`, so the setting is restored before
        // each case.
        session->ProcessBeacon = true;
        LoggerDataWriter w;
        c.make(w);
        const auto result = open(w);
        EXPECT_FALSE(result.Opened);
        ASSERT_EQ(result.Messages.size(), 2u);
        EXPECT_EQ(result.Messages[0], (UserMessage{"File Open", "Error processing data file header " +
                                                                    path("RUN.DAT") + "\n\n" + c.reason}));
        EXPECT_EQ(result.Messages[1],
                  (UserMessage{"Process header", "Unable to process header of " + path("RUN.DAT")}));
        EXPECT_EQ(outing().Loaded, kFalse);
    }
}

TEST_F(OutingOpenTest, TruncatedFileOpensWhenAWholeBlockBacksTheLoggedTime) {
    // The second block is cut by the end of the file; the first still backs 2,000 ms.
    LoggerDataWriter w;
    w.channel(300, 0, 1, testdata::samplesU8(std::vector<int>(2000, 7)))
        .channel(301, 0, 1, testdata::samplesU8(std::vector<int>(2000, 9)))
        .loggedTime(2000);
    ASSERT_TRUE(w.write(path("CUT.DAT")).ok());
    // Keeps the header, the whole first block of 2,000 bytes and 10 bytes of the second. That is
    // where the 2010 of 4000 bytes in the message come from.
    std::filesystem::resize_file(path("CUT.DAT"), 16384 + 2000 + 10);
    ASSERT_TRUE(descriptors.write(std::filesystem::path(path("CHANNEL.DSC"))).ok());
    const auto result = OpenOutingFile(*session, path("CUT.DAT"), services);
    EXPECT_TRUE(result.Opened);
    EXPECT_EQ(outing().Loaded, kTrue);
    // What the file lacks is said once, as for the other files read in part; the outing keeps
    // what it holds.
    ASSERT_EQ(result.Messages.size(), 1u);
    EXPECT_EQ(result.Messages[0].Title, kFileOpenTitle);
    const std::string& said = result.Messages[0].Text;
    EXPECT_NE(said.find("The file " + path("CUT.DAT") + " is cut short: it holds 2010 of the 4000 bytes"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("The samples of 1 channel end early"), std::string::npos) << said;

    // The whole file opens without a word.
    ASSERT_TRUE(w.write(path("CUT.DAT")).ok());
    EXPECT_TRUE(OpenOutingFile(*session, path("CUT.DAT"), services).Messages.empty());
}

TEST_F(OutingOpenTest, ShortHeaderIsRefused) {
    {
        // The inner block closes the stream, so all 1000 bytes are on disk before the file is
        // opened.
        std::ofstream out(path("SHORT.DAT"), std::ios::binary);
        out << std::string(1000, 'x');
    }
    EXPECT_TRUE(descriptors.write(std::filesystem::path(path("CHANNEL.DSC"))).ok());
    const auto result = OpenOutingFile(*session, path("SHORT.DAT"), services);
    EXPECT_FALSE(result.Opened);
    EXPECT_EQ(result.Messages.size(), 2u);
    EXPECT_EQ(outing().Loaded, kFalse);
}

// Conversion in memory and conversion on disk are separate steps. The outing always works with the
// converted header, while the file changes only after the user agrees.
TEST_F(OutingOpenTest, OldHeaderIsConvertedAndWrittenOnlyWhenAccepted) {
    auto w = oneChannel();
    w.edit([](shared::CarConfig& c) {
        platform::storeText(c.FileVersion, "7.3");
        // The old entry head: channel byte, bytes per sample, rate code.
        c.LoggingTable[0].ChannelId = static_cast<std::int16_t>(2 | (2 << 8));  // channel 2, 2 bytes
        c.LoggingTable[0].RateCode = 3;
        c.LoggingTable[0].SampleBytes = 0;
    });
    int alerts = 0;
    services.ShowAlert = [&alerts](const std::string& caption, const std::string& text) {
        ++alerts;
        EXPECT_EQ(caption, "Convert Outing");
        EXPECT_EQ(text, "Convert RUN.DAT Outing to 8.0 format ?");
        // The first answer declines, so the record must say 8.1.0 while the file still says 7.3.
        return AlertAnswer{false, false};
    };
    ASSERT_TRUE(open(w).Opened);
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(platform::fetchText(outing().DataVersion), "8.1.0");
    EXPECT_EQ(outing().Channels[0].ChannelId, 2);
    EXPECT_EQ(outing().Channels[0].BytesPerSample, 2);  // the old head's second byte
    auto onDisk = shared::readCarImage(path("RUN.DAT"));
    ASSERT_TRUE(onDisk.ok());
    EXPECT_EQ(platform::fetchText(onDisk->FileVersion), "7.3");

    // Accepting for good writes the new header to the file and sets AlwaysConvert in the session.
    // The file is opened directly here, as the fixture's open() would need the writer and would
    // write the file again.
    services.ShowAlert = [](const std::string&, const std::string&) { return AlertAnswer{true, true}; };
    session->CurrentOuting = 1;
    ASSERT_TRUE(OpenOutingFile(*session, path("RUN.DAT"), services).Opened);
    EXPECT_TRUE(session->AlwaysConvert);
    onDisk = shared::readCarImage(path("RUN.DAT"));
    ASSERT_TRUE(onDisk.ok());
    EXPECT_EQ(platform::fetchText(onDisk->FileVersion), "8.1.0");
}

// The converted header goes only into the file it was read from, through the one open file:
// a link standing at the outing's path is not followed for the write.
TEST_F(OutingOpenTest, AnOldHeaderIsNotConvertedThroughALinkAtThePath) {
    auto w = oneChannel();
    w.edit([](shared::CarConfig& c) {
        platform::storeText(c.FileVersion, "7.3");
        c.LoggingTable[0].ChannelId = static_cast<std::int16_t>(2 | (2 << 8));
        c.LoggingTable[0].RateCode = 3;
        c.LoggingTable[0].SampleBytes = 0;
    });
    ASSERT_TRUE(w.write(path("ELSEWHERE.DAT")).ok());
    const auto before = *platform::readFile(path("ELSEWHERE.DAT"));
    std::filesystem::create_symlink(path("ELSEWHERE.DAT"), path("LINK.DAT"));
    // With AlwaysConvert set no question is asked, so the open goes straight to the write that
    // must be refused.
    session->AlwaysConvert = true;
    const auto result = OpenOutingFile(*session, path("LINK.DAT"), services);
    ASSERT_TRUE(result.Opened);
    // The refused write does not fail the open: the outing is loaded with its converted header,
    // and the user is told that the disk copy was not changed.
    const UserMessage refused{"Convert Setup", "Error writing converted setup to disk"};
    EXPECT_NE(std::find(result.Messages.begin(), result.Messages.end(), refused), result.Messages.end());
    EXPECT_EQ(*platform::readFile(path("ELSEWHERE.DAT")), before);
}

// Of these versions, those with a number below 5.2.7 are old. A text comparison would put 15.0 and
// 25.1.0 before 5.2.7, since '1' and '2' sort before '5'. Trailing blanks do not matter, a plain
// 5.2 without a third number is not old, and serial number 9999 is exempt whatever its version.
TEST_F(OutingOpenTest, OldDataVersionIsComparedAsNumbers) {
    struct Case {
        const char* version;
        std::int32_t serial;
        bool old;
    } cases[] = {
        {"5.0", 1, true},   {"5.1.4", 1, true},   {"5.2.3   ", 1, true}, {"5.2.7", 1, false},
        {"15.0", 1, false}, {"8.5.1", 1, false},  {"8.1.0", 1, false},   {"5.0", 9999, false},
        {"5.2", 1, false},  {"25.1.0", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        OutingRecord o;
        platform::storeText(o.DataVersion, c.version);
        o.LoggerSerial = c.serial;
        EXPECT_EQ(CheckOldDataVersion(o), c.old);
    }
}

TEST_F(OutingOpenTest, ChannelSettingsComeFromTheirDescriptors) {
    // The fixture fills the table with 1027 descriptors, 0 to 1026, so the two added here get the
    // indexes 1027 and 1028. Descriptor 300 is replaced in place.
    descriptors.descriptor(settings("OIL TEMP", 25, 0, 0, "C"));
    descriptors.descriptor(settings("Oil Temperature Sensor"));
    descriptors.replace(300, settings("Speed Sensor", -3, 150));
    LoggerDataWriter w;
    w.channel(4, 3, 2, testdata::samplesI16({1}))
        .tagId(4, "Oil Temp")
        .channel(5, 3, 2, testdata::samplesI16({1}))
        .tagId(5, "Oil Temperature")
        .channel(300, 3, 2, testdata::samplesI16({1}))
        .loggedTime(1000);
    ASSERT_TRUE(open(w).Opened);
    const auto& oil = outing().Channels[0];
    // The tag id finds its descriptor without regard to case: "Oil Temp" matches "OIL TEMP".
    EXPECT_EQ(oil.DescriptorIndex, 1027);
    EXPECT_EQ(platform::fetchText(oil.Units), "C");
    // Colours are held to 0 to 19: 25 becomes 19 here, and -3 becomes 0 for the speed channel
    // below. Screen maxima of 0 and 150 both end as a tile top of 100.
    EXPECT_EQ(oil.ColourIndex, 19);
    EXPECT_EQ(oil.TileTopPercent, 100);
    // "Oil Temperature Sensor" cut to 16 characters ends in a blank and does not match.
    const auto& temp = outing().Channels[1];
    // No descriptor matched, so a new one was added behind 1028 and took its name from the tag id.
    EXPECT_EQ(temp.DescriptorIndex, 1029);
    EXPECT_EQ(platform::fetchText(temp.ChannelName), "Oil Temperature");
    EXPECT_EQ(platform::fetchText(temp.ShortName), "Oil Temperature");
    const auto& speed = outing().Channels[2];
    // Channel 300 has no tag id and takes the descriptor whose index equals its channel id.
    EXPECT_EQ(speed.DescriptorIndex, 300);
    EXPECT_EQ(speed.ColourIndex, 0);
    EXPECT_EQ(speed.TileTopPercent, 100);
    EXPECT_EQ(session->Descriptors.Descriptors.size(), 1030u);

    // Opening again finds the appended descriptor and appends nothing.
    session->CurrentOuting = 1;
    // Called directly because the fixture's open() would write the descriptor file from the writer
    // again and lose the appended descriptor.
    ASSERT_TRUE(OpenOutingFile(*session, path("RUN.DAT"), services).Opened);
    EXPECT_EQ(session->Descriptors.Descriptors.size(), 1030u);
}

TEST_F(OutingOpenTest, EveryOpenTakesTheDescriptorFileAsItNowIs) {
    // A descriptor rewritten in place between two opens (the file keeps its length) and a table
    // changed in memory only: each open takes the settings the file holds at that moment.
    descriptors.replace(300, settings("Speed Sensor", 3, 100, 0, "km/h"));
    LoggerDataWriter w;
    w.channel(300, 3, 2, testdata::samplesI16({1})).loggedTime(1000);
    ASSERT_TRUE(open(w).Opened);
    EXPECT_EQ(platform::fetchText(outing().Channels[0].Units), "km/h");
    EXPECT_EQ(outing().Channels[0].ColourIndex, 3);

    // The change reaches the disk through open(), which writes the descriptor file before it opens
    // the data file into slot 1.
    descriptors.replace(300, settings("Speed Sensor", 7, 100, 0, "mph"));
    ASSERT_TRUE(open(w, 1).Opened);
    EXPECT_EQ(platform::fetchText(outing(1).Channels[0].Units), "mph");
    EXPECT_EQ(outing(1).Channels[0].ColourIndex, 7);

    // Spoils the table in memory but not the file. The next open must bring "Speed Sensor" back,
    // so changes meant to last have to be saved to the descriptor file first.
    platform::storeText(session->Descriptors.Descriptors[300].ChannelName, "Something Else");
    session->CurrentOuting = 2;
    ASSERT_TRUE(OpenOutingFile(*session, path("RUN.DAT"), services).Opened);
    EXPECT_EQ(outing(2).Channels[0].DescriptorIndex, 300);
    EXPECT_EQ(platform::fetchText(outing(2).Channels[0].Units), "mph");
    EXPECT_EQ(platform::fetchText(session->Descriptors.Descriptors[300].ChannelName), "Speed Sensor");
}

TEST_F(OutingOpenTest, DescriptorSearchGivesEveryDescriptorItVisitsItsOwnIndex) {
    // The file holds stale own-index fields in descriptors 3, 1027 and 1028. The search for the
    // tag id "Oil Temp" visits 0 .. 1027 and stops at the match: those take their table index;
    // 1028 lies behind the match and keeps what the file said.
    auto stale = [](const char* name, std::int16_t index) {
        auto d = settings(name);
        d.descriptorIndex = index;
        return d;
    };
    descriptors.replace(3, stale("Channel 3", 900));
    descriptors.descriptor(stale("Oil Temp", 5)).descriptor(stale("Spare", 6));
    LoggerDataWriter w;
    w.channel(4, 3, 2, testdata::samplesI16({1})).tagId(4, "Oil Temp").loggedTime(1000);
    ASSERT_TRUE(open(w).Opened);
    const auto& table = session->Descriptors.Descriptors;
    EXPECT_EQ(outing().Channels[0].DescriptorIndex, 1027);
    // Descriptor 3 does not match the tag id but lies on the way to the match, so its 900 is
    // corrected to 3 as well.
    EXPECT_EQ(table[3].DescriptorIndex, 3);
    EXPECT_EQ(table[1027].DescriptorIndex, 1027);
    EXPECT_EQ(table[1028].DescriptorIndex, 6);
}

TEST_F(OutingOpenTest, LoggedIdAbove1026EndsTheSetUpWithoutAppendingADescriptor) {
    // Entry 1 of the logging table is garbled to id 1500: no math definition belongs to it,
    // so the channel set-up stops there. Channel 0 has its settings, channels 1 and 2 keep the
    // cleared record, and the descriptor file gains nothing.
    descriptors.replace(300, settings("Speed", 7));
    LoggerDataWriter w;
    w.channel(300, 3, 2, testdata::samplesI16({1})).channel(301, 3, 2, testdata::samplesI16({1}));
    w.channel(302, 3, 2, testdata::samplesI16({1})).loggedTime(1000);
    // Ids of math channels begin at 1027 and the session has no math definitions, so 1500 leads
    // nowhere.
    w.edit([](shared::CarConfig& c) { c.LoggingTable[1].ChannelId = 1500; });
    ASSERT_TRUE(open(w).Opened);
    EXPECT_EQ(session->Descriptors.Descriptors.size(), 1027u);
    EXPECT_EQ(outing().Channels[0].ColourIndex, 7);
    // The record keeps the id from the logging table although its set-up never happened, so an id
    // alone does not show that a channel has its settings.
    EXPECT_EQ(outing().Channels[1].ChannelId, 1500);
    EXPECT_EQ(outing().Channels[1].DescriptorIndex, 0);
    EXPECT_EQ(outing().Channels[2].DescriptorIndex, 0);
    // The calculated channels are set up by a call of their own.
    EXPECT_EQ(outing().Channels[3].DescriptorIndex, 1024);
}

TEST_F(OutingOpenTest, SpecialChannelsByName) {
    LoggerDataWriter w;
    // The place in the array is also the channel id and the channel's index in the outing.
    // "distance" with trailing blanks counts as Distance whatever its case, while a leading blank,
    // an added unit or a shortened name does not.
    const char* names[] = {"System Speed",  "LATERAL G", "distance   ", "FUEL",     " DISTANCE",
                           "Distance (km)", "DIST",      "ECU LAT G",   "FUEL USED"};
    for (std::size_t k = 0; k < std::size(names); ++k) {
        w.channel(static_cast<std::int16_t>(k), 3, 2, testdata::samplesI16({1})).tagId(k, names[k]);
    }
    // Gives the descriptor of "Distance (km)" a channel type of 5. The outing's channel must still
    // end with type 0, because the type follows from the name and is not copied from the
    // descriptor.
    descriptors.replace(5, settings("Distance (km)", 0, 100, 5));
    w.loggedTime(1000);
    ASSERT_TRUE(open(w).Opened);
    const auto& o = outing();
    EXPECT_EQ(o.specialChannel(ChannelType::SystemSpeed), 0);
    EXPECT_EQ(o.specialChannel(ChannelType::Distance), 2);
    // LateralG leads to channel 7, "ECU LAT G", and not to channel 1, "LATERAL G".
    EXPECT_EQ(o.specialChannel(ChannelType::LateralG), 7);
    EXPECT_EQ(o.specialChannel(ChannelType::FuelUsed), 8);
    EXPECT_EQ(o.Channels[3].ChannelType, 3);
    EXPECT_EQ(o.Channels[4].ChannelType, 0);
    EXPECT_EQ(o.Channels[5].ChannelType, 0);
    EXPECT_EQ(o.Channels[6].ChannelType, 0);
    // -1 stands for no such channel, and callers must test for it before using the value as an
    // index.
    EXPECT_EQ(o.specialChannel(ChannelType::Rpm), -1);
    EXPECT_EQ(o.specialChannel(ChannelType::GpsAlt), -1);
}

// Rates are in samples per millisecond: 1.0 is 1,000 a second and 0.001 is one a second. For code
// 2 any flag other than 0 gives 0.25 instead of 0.2, negative values included. Codes outside 0 to
// 9 give 0, so a caller must check before dividing by the rate.
TEST_F(OutingOpenTest, RateCodesAndTheFastRateFlag) {
    struct Case {
        std::int16_t code;
        std::int16_t flag;
        float rate;
    } cases[] = {
        {0, 0, 1.0f},   {2, 0, 0.2f},  {2, 1, 0.25f},  {2, 128, 0.25f}, {2, -1, 0.25f},
        {9, 0, 0.001f}, {10, 0, 0.0f}, {255, 0, 0.0f}, {-1, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RateCodeToSampleRate(c.code, c.flag), c.rate);
    }
}

TEST_F(OutingOpenTest, BeaconDistancesAreDecodedAndCalibratedAsSamples) {
    LoggerDataWriter w;
    std::vector<int> raw(2000);
    for (int i = 0; i < 2000; ++i) raw[static_cast<std::size_t>(i)] = i * 3;
    // 2-byte Distance channel, 100 a second, calibrated x 0.5.
    w.channel(6, 3, 2, testdata::samplesI16(raw))
        .tagId(6, "Distance")
        .loggedTime(20000)
        .beacons({5005, 10000});
    w.edit([](shared::CarConfig& c) {
        // With method 1 the raw value is multiplied by CoeffB, so each sample adds 3 * 0.5 = 1.5
        // to the distance.
        c.AnalogCalibrations[6].CalMethod = 1;
        c.AnalogCalibrations[6].CoeffB = 0.5f;
    });
    // The correction needs a loaded track. A lap within 5 percent of 740 is scaled to the track
    // length; one outside that band keeps the factor 1.
    session->Track.Loaded = kTrue;
    session->Track.TrackLength = 740;
    folder().TrackCorrectionPercent = 5;
    ASSERT_TRUE(open(w).Opened);
    const auto& laps = outing().Laps;
    EXPECT_FLOAT_EQ(laps[0].BeaconDistance, 0.0f);
    EXPECT_FLOAT_EQ(laps[1].BeaconDistance, 750.75f);  // sample 500.5: 1501.5 x 0.5
    EXPECT_FLOAT_EQ(laps[2].BeaconDistance, 1500.0f);
    // The closing record lies 500 ms before the logged time of 20,000 ms: sample 1950, raw 5850,
    // times 0.5.
    EXPECT_FLOAT_EQ(laps[3].BeaconDistance, 2925.0f);  // closing record at 19,500 ms
    EXPECT_NEAR(laps[0].DistanceCorrection, 740.0f / 750.75f, 1e-6);
    // A lap's length is the difference between two neighbouring records: 1500 - 750.75 = 749.25.
    EXPECT_NEAR(laps[1].DistanceCorrection, 740.0f / 749.25f, 1e-6);
    EXPECT_FLOAT_EQ(laps[2].DistanceCorrection, 1.0f);  // 1,425 measured: far off
}

// The open reads only the samples around each beacon, the ones close together in one piece.
TEST_F(OutingOpenTest, BeaconDistancesPastTheSamplesHeldTakeTheLastOneReadingOnlyAroundTheBeacons) {
    LoggerDataWriter w;
    std::vector<int> raw(10000);
    for (int i = 0; i < 10000; ++i) raw[static_cast<std::size_t>(i)] = i * 2;
    // 10,000 samples at 100 a second back 100,000 ms, and the 5,000 ms of slack just allow this
    // logged time. That is how beacons can lie past the last sample in a file that still opens.
    w.channel(6, 3, 2, testdata::samplesI16(raw)).tagId(6, "Distance").loggedTime(105000);
    w.beacons({505, 3000, 60000, 102000});
    w.edit([](shared::CarConfig& c) {
        c.AnalogCalibrations[6].CalMethod = 1;
        // Raw values rise by 2 a sample and are halved, so each calibrated distance equals its
        // sample number and can be checked by eye.
        c.AnalogCalibrations[6].CoeffB = 0.5f;
    });
    ASSERT_TRUE(open(w).Opened);
    // Samples 0, 50.5, 300, 6,000, 10,200 (past the 10,000 held) and the closing 10,450.
    const std::vector<float> expected{0.0f, 50.5f, 300.0f, 6000.0f, 9999.0f, 9999.0f};
    const auto distances = [&] {
        std::vector<float> d;
        // Runs up to and including LapCount to take in the closing record.
        for (int k = 0; k <= outing().LapCount; ++k)
            d.push_back(outing().Laps[static_cast<std::size_t>(k)].BeaconDistance);
        return d;
    };
    EXPECT_EQ(distances(), expected);
    // Samples 0 .. 301 in one read, then 6,000 .. 6,001, then the last sample held.
    const OutingSampleStore& store = *outing().SampleStore;
    EXPECT_EQ(store.Reads(), 3u);
    // Each beacon needs the sample before it and the one after it, as 50.5 lies between two. That
    // gives 302 + 2 + 1 samples of 2 bytes, or 610 bytes, out of 20,000 in the block.
    EXPECT_EQ(store.BytesRead(), 2u * (302u + 2u + 1u));

    // Loads channel data for lap 1 first, so that the second calculation runs against a store that
    // has already served other reads. The result must not depend on what was read before.
    GetChannelData(folder(), 0, 1, 0);
    ReadBeaconDistances(outing(), session->Track, folder().TrackCorrectionPercent);
    EXPECT_EQ(distances(), expected) << "the same distances after a window was served";
}

TEST_F(OutingOpenTest, ConvertedFileBeaconDistancesAreTheSampleAtTheBeacon) {
    // Float distances at 100 a second, 10 a sample, with a dip at sample 3. A converted file
    // takes the sample at or before the beacon as it stands: beacon 25 ms (sample 2.5) gives
    // 20, not 0 for the falling pair; beacon 45 ms (sample 4.5) gives 40, not 45; the closing
    // record at 500 ms gives sample 50, 500.
    std::vector<float> distance(100);
    // A converted file stores finished float values, so no calibration is set up here and the
    // numbers below are the samples themselves.
    for (std::size_t i = 0; i < distance.size(); ++i) distance[i] = 10.0f * static_cast<float>(i);
    distance[3] = 15.0f;
    LoggerDataWriter w;
    w.converted().channel(6, 3, 4, testdata::samplesF32(distance)).tagId(6, "Distance");
    w.loggedTime(1000).beacons({25, 45});
    ASSERT_TRUE(open(w).Opened);
    const auto& laps = outing().Laps;
    // Two beacons make three laps; index 3 is the closing record.
    ASSERT_EQ(outing().LapCount, 3);
    EXPECT_EQ(laps[0].BeaconDistance, 0.0f);
    EXPECT_EQ(laps[1].BeaconDistance, 20.0f);
    EXPECT_EQ(laps[2].BeaconDistance, 40.0f);
    EXPECT_EQ(laps[3].BeaconDistance, 500.0f);
}

// The global list sets which constants there are and their order. "Other" exists only in the file
// and is dropped, and Wheelbase keeps its global value because the file does not name it.
TEST_F(OutingOpenTest, OutingConstantsOverrideTheGlobalValues) {
    // Only the first namesake takes the outing's value, written as a short float text.
    session->GlobalConstants = {{"Wheelbase", "2.5"}, {"Mass", "600"}, {"Mass", "601"}, {"Gain", "x|y!z"}};
    auto w = oneChannel();
    w.constants({{"Mass", 640.0f}, {"Other", 1.0f}, {"Gain", 0.1f}});
    ASSERT_TRUE(open(w).Opened);
    const std::vector<OutingConstant> expected = {
        {"Wheelbase", "2.5"}, {"Mass", "640"}, {"Mass", "601"}, {"Gain", "0.1"}};
    EXPECT_EQ(outing().Constants, expected);
}

TEST_F(OutingOpenTest, LapColoursAreEachChannelsOwn) {
    descriptors.replace(300, settings("Speed", 7));
    auto w = oneChannel();
    w.beacons({1000, 2000});
    ASSERT_TRUE(open(w).Opened);
    for (int k = 0; k < outing().LapCount; ++k) {
        // The lap's own colour is a marker that sends the drawing code to the channels' colours,
        // so each lap channel must carry one: 7, from descriptor 300.
        EXPECT_EQ(outing().Laps[static_cast<std::size_t>(k)].LapColourIndex, kOwnChannelColours);
        EXPECT_EQ(lapChannel(static_cast<std::int16_t>(k), 0).ColourIndex, 7);
    }
}

// Laps times channels can be many records, so a lap's records are made on first access. Until then
// size() has to answer as if they existed, and the colours must be remembered from the time of the
// open.
TEST_F(OutingOpenTest, ALapsChannelRecordsAreMadeWhenTheLapIsFirstUsedInTheColoursOfTheOpen) {
    descriptors.replace(300, settings("Speed", 7));
    auto w = oneChannel();
    w.beacons({1000, 2000, 3000});
    ASSERT_TRUE(open(w).Opened);
    OutingRecord& o = outing();
    ASSERT_EQ(o.LapCount, 4);
    for (int k = 0; k < o.LapCount; ++k) {
        SCOPED_TRACE(k);
        // made() and size() do not create the records, while indexing does. The checks therefore
        // run before lapChannel() is called for the first time.
        EXPECT_FALSE(o.Laps[static_cast<std::size_t>(k)].Channels.made())
            << "the open made lap channel records";
        EXPECT_EQ(o.Laps[static_cast<std::size_t>(k)].Channels.size(), o.Channels.size());
    }
    // A colour chosen after the open is not the lap channels' until their colours are reset.
    o.Channels[0].ColourIndex = 9;
    EXPECT_EQ(lapChannel(2, 0).ColourIndex, 7);
    EXPECT_EQ(lapChannel(2, 1).ColourIndex, o.Channels[1].ColourIndex);
    EXPECT_TRUE(o.Laps[2].Channels.made());
    EXPECT_FALSE(o.Laps[1].Channels.made());
    // The reset must reach lap 2, whose records exist, and lap 1, whose records do not, so both
    // give 9 afterwards.
    ResetLapColors(o);
    EXPECT_EQ(lapChannel(2, 0).ColourIndex, 9);
    EXPECT_EQ(lapChannel(1, 0).ColourIndex, 9);
}

TEST(LapChannels, RecordsNotYetMadeKeepTheirColoursThroughAResizeAndLoseThemThroughAnAssign) {
    LapChannels channels;
    channels.assign(3);
    // The colours are handed over as one shared list that cannot be changed through this pointer,
    // so many laps can refer to it without a copy each.
    channels.resetColours(
        std::make_shared<const std::vector<std::int32_t>>(std::vector<std::int32_t>{4, 5, 6}));
    // Shrinking to 2 drops the third colour for good. Growing to 4 then adds records with colour 0
    // and does not bring the 6 back.
    channels.resize(2);
    channels.resize(4);
    ASSERT_FALSE(channels.made());
    std::vector<std::int32_t> colours;
    // Walking through the channels creates the records, which is why made() is checked before this
    // loop.
    for (const LapChannelRecord& r : channels) colours.push_back(r.ColourIndex);
    EXPECT_EQ(colours, (std::vector<std::int32_t>{4, 5, 0, 0}));
    // An assign starts over: the count is 2 again, but the colours 4 and 5 are gone.
    channels.assign(2);
    EXPECT_EQ(channels[0].ColourIndex, 0);
    LapChannelRecord shown;
    shown.Shown = kTrue;
    // Records with a given content cannot be put off, so this form of assign makes them at once.
    channels.assign(2, shown);
    EXPECT_TRUE(channels.made());
    EXPECT_EQ(channels.back().Shown, kTrue);
}

}  // namespace
}  // namespace analysis::core

namespace analysis::core {
namespace {

TEST(OutingDateText, StampedVersionsUseTheDownloadTime) {
    // The time is handed over as the low and high 32-bit halves of a Windows file time, so it is
    // split first. 14:07:09 must come out on the 12-hour clock.
    const auto t = platform::splitFileTime(platform::windowsFileTime({2024, 3, 5, 14, 7, 9, 0}));
    std::array<char, 8> version{};
    platform::storeText(version, "8.1.0");
    // The last argument chooses between the short form, with the day before the month, and the
    // long form with weekday and month name. The path names no real file, so the text has to come
    // from the stamp.
    EXPECT_EQ(DefaultOutingDateText("unused", version, t.low, t.high, false), "05/03/2024  02:07:09 PM");
    EXPECT_EQ(DefaultOutingDateText("unused", version, t.low, t.high, true),
              "Tuesday, 5 March 2024  02:07:09 PM");
    // 6.1.9 counts as a stamped version as well, so the text must be the same as for 8.1.0.
    platform::storeText(version, "6.1.9");
    EXPECT_EQ(DefaultOutingDateText("unused", version, t.low, t.high, false), "05/03/2024  02:07:09 PM");
}

}  // namespace
}  // namespace analysis::core
