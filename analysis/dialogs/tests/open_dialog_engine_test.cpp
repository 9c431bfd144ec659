// The outing open dialog's summaries and details of data files made by the test-data writer,
// and its file operations on a scratch folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <variant>

#include "analysis/dialogs/data_file_summary.h"
#include "analysis/dialogs/file_operations.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/silent_share.h"

namespace analysis::dialogs {
namespace {

namespace fs = std::filesystem;

// Writes logger files and plain scratch files to disk, runs the open dialog's functions on them,
// and compares both the returned values and what is left on disk. The first fixture turns a header
// edit into a data file with write() and reads it back through SessionInfo or ListFileDetails,
// whose rows are addressed by number. The second hands the file operations a set of callbacks that
// record messages and questions in the fixture and take their answers from its fields. A paste
// needs CutFiles or CopyFiles first, and tests change those fields between two operations to steer
// the next one.
class DataFileSummary : public ::testing::Test {
protected:
    // The logged time is a default that the edit may replace: the fast lap cases set their own
    // LoggedTime. Two files in one test need different names, or the second write lands on the
    // first.
    std::string write(const std::function<void(shared::CarConfig&)>& edit,
                      const std::string& name = "RUN.DAT") {
        testdata::LoggerDataWriter w;
        w.loggedTime(100000).edit(edit);
        EXPECT_TRUE(w.write(dir.path() / name).ok());
        return dir.file(name);
    }
    // Sets the count together with the times, since the header carries both. Entries behind the
    // count keep what the writer put there, and the list must fit the header's table because
    // nothing here checks it.
    static void beacons(shared::CarConfig& h, std::vector<std::int32_t> times) {
        h.BeaconCount = static_cast<std::int16_t>(times.size());
        for (std::size_t i = 0; i < times.size(); ++i) h.BeaconTimes[i] = times[i];
    }
    static std::string value(const FileDetails& d, int row) { return d[static_cast<std::size_t>(row)].Value; }
    test_support::ScratchDir dir;
    plot::LapDisplay display;
};

TEST_F(DataFileSummary, TheListColumnsComeFromTheHeader) {
    // The header counts from zero and the list from one, so 1, 4 and 0 here come out as 002, 005
    // and 001. The names fill their fixed fields with spaces, which the summary drops again.
    const std::string path = write([](shared::CarConfig& h) {
        h.SessionNumber = 1;
        h.OutingNumber = 4;
        h.LapNumber = 0;
        std::copy_n("Smith           ", 16, h.DriverName.begin());
        std::copy_n("Car 7   ", 8, h.CarName.begin());
    });
    const FileSummary s = SessionInfo(path);
    EXPECT_TRUE(s.Readable);
    EXPECT_EQ(s.Session, "[002.005.001]");
    EXPECT_EQ(s.Driver, "Smith");
    EXPECT_EQ(s.Car, "Car 7");
    // Adding 512 before the division rounds to the nearest KB: 1535 bytes give 1KB and 1536 give
    // 2KB.
    EXPECT_EQ(s.Size, std::to_string((fs::file_size(path) + 512) / 1024) + "KB");
    EXPECT_FALSE(s.Date.empty());

    // A path with no file and an empty path both give the placeholder text instead of an error.
    for (const std::string& bad : {dir.file("MISSING.DAT"), std::string()}) {
        EXPECT_EQ(SessionInfo(bad).Session, " --- ");
    }
    // Asking for a summary must not create the file it looks for, which opening it for writing
    // would do.
    EXPECT_FALSE(fs::exists(dir.file("MISSING.DAT")));
    // The temporary stream closes at the end of the statement, so the nine bytes are on disk
    // before SessionInfo reads them. They are far too few for a header.
    std::ofstream(dir.file("SHORT.DAT")) << "too short";
    EXPECT_FALSE(SessionInfo(dir.file("SHORT.DAT")).Readable);
}

TEST_F(DataFileSummary, TheDetailsFindTheFastLapAsTheLoggerCountsLaps) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> beacons;
        std::int32_t loggedTime;
        std::int32_t minimumLapS;
        const char* fastLap;
        const char* fastTime;
        const char* lastLap;
    };
    // Lap base 3: the lap up to beacon 0 is lap 4.
    const Case cases[] = {
        {"no beacons", {}, 100000, 0, "4", "1:39.500", "3"},
        {"logging stopped at the second beacon", {30000, 60000}, 60200, 0, "4", "0:59.700", "5"},
        {"running on past the last beacon", {30000, 60000}, 90000, 0, "5", "0:30.000", "5"},
        {"a lap exactly the minimum is no candidate",
         {30000, 60000, 75000, 95000},
         100000,
         15,
         "7",
         "0:20.000",
         "7"},
        {"one millisecond more is", {30000, 60000, 75001, 95000}, 100000, 15, "6", "0:15.001", "7"},
        {"equal laps: the earlier", {30000, 50000, 70000, 90000}, 100000, 0, "5", "0:20.000", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write([&](shared::CarConfig& h) {
            h.LapNumber = 3;
            h.LoggedTime = c.loggedTime;
            beacons(h, c.beacons);
        });
        const auto d = ListFileDetails(path, c.minimumLapS, display);
        ASSERT_TRUE(d);
        EXPECT_EQ(value(*d, 11), c.fastLap);
        EXPECT_EQ(value(*d, 12), c.fastTime);
        // The first lap is the lap base plus one in all the cases, even without beacons, where the
        // last lap (3) is then smaller than the first (4). The last lap is the base plus the
        // number of beacons: 3 + 4 = 7.
        EXPECT_EQ(value(*d, 13), "4");
        EXPECT_EQ(value(*d, 14), c.lastLap);
    }
}

TEST_F(DataFileSummary, TheSystemRowsAndTheOldTextLayout) {
    const std::string path = write([](shared::CarConfig& h) {
        h.LoggerSerial = 7;
        // The memory size counts in half megabytes, so 64 is shown as 32.0 MB.
        h.MemorySizeCode = 64;
        h.HeadWord16 = 5;
        h.HeadWord00 = 0xFFFF;
        h.HeadWord08 = 3;
        h.WrapCount = 1;
        std::copy_n("8.0     ", 8, h.FileVersion.begin());
        std::copy_n("New Driver      ", 16, h.DriverName.begin());
    });
    auto d = ListFileDetails(path, 0, display);
    ASSERT_TRUE(d);
    EXPECT_EQ(value(*d, 16), "007");
    EXPECT_EQ(value(*d, 17), "32.0 MB");
    EXPECT_EQ(value(*d, 18), "001");
    EXPECT_EQ(value(*d, 19), "3");
    EXPECT_EQ(value(*d, 20), "5.0");
    // The word is shown in hexadecimal with an H behind it and without leading zeros: 0xFFFF gives
    // FFFFH, and 255 in the older file below gives FFH.
    EXPECT_EQ(value(*d, 21), "FFFFH");
    EXPECT_EQ(value(*d, 5), "New Driver");
    EXPECT_TRUE((*d)[15].Heading);
    EXPECT_EQ((*d)[15].Label, " +   System");

    // A version sorting before "5.1.0" keeps its texts packed from offset 128.
    const std::string old = write(
        [](shared::CarConfig& h) {
            h.HeadWord00 = 255;
            std::copy_n("5.0.9   ", 8, h.FileVersion.begin());
        },
        "OLD.DAT");
    {
        // Opening for both reading and writing keeps the file's content; an output stream alone
        // would empty it and lose the header just written.
        std::fstream patch(old, std::ios::in | std::ios::out | std::ios::binary);
        // The patch starts at byte 144 with the eight characters of the version, so the driver's
        // name begins at byte 152. The name must be found there and not in the newer layout's
        // field.
        patch.seekp(128 + 16);
        patch << "5.0.9   Old Driver      ";
    }
    d = ListFileDetails(old, 0, display);
    ASSERT_TRUE(d);
    EXPECT_EQ(value(*d, 21), "FFH");
    EXPECT_EQ(value(*d, 5).substr(0, 8), "Old Driv");
    EXPECT_FALSE(ListFileDetails(dir.file("MISSING.DAT"), 0, display));
    // The rows belonging to heading row 15 are the six system rows checked above, so a new row in
    // that section changes both places.
    EXPECT_EQ(detailSectionRows(15), (std::vector<int>{16, 17, 18, 19, 20, 21}));
}

// Gives the operations two folders, source and target, and callbacks in place of the dialog's own.
// By default no outing is loaded and questions are answered yes.
class FileOperations : public ::testing::Test {
protected:
    FileOperations() {
        fs::create_directories(source);
        fs::create_directories(target);
        // The callbacks capture the fixture and read its fields when they are called, not when
        // they are set. That is why a test can assign loadedPath or answer halfway through.
        services.OutingLoaded = [this](const std::string& p) { return p == loadedPath; };
        services.Message = [this](const std::string& text, const std::string& title) {
            messages.push_back(title + ": " + text);
        };
        services.Ask = [this](const std::string& text, const std::string& title) {
            questions.push_back(title + ": " + text);
            return answer;
        };
        // Really removes the file, so a test can check the disk as well as the recorded path, and
        // passes on whether there was a file to remove.
        services.MoveToTrash = [this](const std::string& p) {
            trashed.push_back(p);
            return fs::remove(p);
        };
    }
    // Returns the full path as text, the form the operations take. The stream is closed by then,
    // so the content is complete on disk.
    std::string make(const fs::path& folder, const std::string& name, const std::string& content = "data") {
        std::ofstream(folder / name) << content;
        return (folder / name).string();
    }
    // A missing file reads as an empty string, just like an empty one, so tests that care about
    // the difference ask fs::exists.
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Must stay ahead of source and target: members are initialised in the order of their
    // declaration, and both paths are built from it.
    test_support::ScratchDir dir;
    fs::path source = dir.path() / "source";
    fs::path target = dir.path() / "target";
    FileOperationServices services;
    std::string loadedPath;
    std::vector<std::string> messages, questions, trashed;
    bool answer = true;
};

TEST_F(FileOperations, PasteUsesEachFilesOwnNameAndACutMovesIt) {
    const std::string longName = make(source, "QUALIFYING_RUN01.DAT", "long");
    const std::string shortName = make(source, "RUN2.DAT", "short");
    FileClipboard clipboard;
    EXPECT_FALSE(clipboard.PasteEnabled);
    CutFiles(clipboard, {longName, shortName});
    ASSERT_TRUE(PasteFiles(clipboard, target.string(), services));
    EXPECT_EQ(read((target / "QUALIFYING_RUN01.DAT").string()), "long");
    EXPECT_EQ(read((target / "RUN2.DAT").string()), "short");
    // These are the last twelve characters of the long name, the width of an eight-and-three name.
    // The copy must not be cut to them.
    EXPECT_FALSE(fs::exists(target / "NG_RUN01.DAT"));
    EXPECT_FALSE(fs::exists(longName));
    // A finished cut uses up the clipboard, since its sources are no longer where they were.
    EXPECT_FALSE(clipboard.PasteEnabled);
}

TEST_F(FileOperations, PasteAsksBeforeReplacingAFile) {
    const std::string file = make(source, "RUN.DAT", "new");
    make(target, "RUN.DAT", "old");
    FileClipboard clipboard;
    CutFiles(clipboard, {file});
    answer = false;
    // Declining the replacement is not a failure: the paste returns true, keeps the old file and
    // leaves the source in place.
    ASSERT_TRUE(PasteFiles(clipboard, target.string(), services));
    EXPECT_EQ(read((target / "RUN.DAT").string()), "old");
    EXPECT_TRUE(fs::exists(file));  // not pasted: the cut's source stays
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "File Paste: Replace the existing file 'RUN.DAT'?");
    answer = true;
    CopyFiles(clipboard, {file});
    ASSERT_TRUE(PasteFiles(clipboard, target.string(), services));
    EXPECT_EQ(read((target / "RUN.DAT").string()), "new");
}

TEST_F(FileOperations, AFailedPasteKeepsTheSourceOfACut) {
    const std::string file = make(source, "RUN.DAT");
    FileClipboard clipboard;
    CutFiles(clipboard, {file});
    // The target folder already holds the very file being pasted. Going on could destroy the
    // single copy, so the paste fails with one message and the clipboard stays filled for another
    // try.
    EXPECT_FALSE(PasteFiles(clipboard, source.string(), services));  // onto itself
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(clipboard.PasteEnabled);
    ASSERT_EQ(messages.size(), 1u);
    // A search that may match at position 0 alone is a test for the prefix; the rest of the
    // message is left open.
    EXPECT_EQ(messages[0].rfind("File Paste: ", 0), 0u);

    // Uses the same clipboard again, which works because the failed paste above did not clear it.
    EXPECT_FALSE(PasteFiles(clipboard, (dir.path() / "nowhere").string(), services));
    EXPECT_EQ(messages.back(), "File Paste: Disk or drive not ready");
    EXPECT_TRUE(fs::exists(file));
}

// A copy is a new file of the folder: it takes the permissions any new file gets, not a
// read-only source's, and its temporary file never takes the name of a file already there.
TEST_F(FileOperations, APastedCopyIsAnOrdinaryFileAndLeavesOtherFilesAlone) {
    const std::string file = make(source, "RUN.DAT", "logged");
    // Makes the source read-only for everyone, so a copy that took over its permissions would lack
    // the owner's write permission expected below.
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    make(target, "RUN.DAT.part", "someone else's");
    // Fixes the process's mask so that the expected permissions do not depend on who runs the
    // test: 0666 without the bits of 022 is 0644. The mask is put back before the first ASSERT,
    // which could leave the test early and pass the changed mask on to later tests.
    const mode_t mask = ::umask(022);
    FileClipboard clipboard;
    CopyFiles(clipboard, {file});
    const bool pasted = PasteFiles(clipboard, target.string(), services);
    ::umask(mask);
    ASSERT_TRUE(pasted) << (messages.empty() ? "" : messages[0]);
    EXPECT_EQ(read((target / "RUN.DAT").string()), "logged");
    EXPECT_EQ(
        fs::status(target / "RUN.DAT").permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(read((target / "RUN.DAT.part").string()), "someone else's");
    // Two entries, the copy and the file that was already there, mean that no temporary file was
    // left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 2);
}

TEST_F(FileOperations, LoadedOutingsAreNeverRemoved) {
    const std::string a = make(source, "A.DAT");
    const std::string b = make(source, "B.DAT");
    loadedPath = a;
    // Removal is not offered for a single loaded outing. With two files selected it is offered
    // even if the one named is loaded, because the operation itself passes over loaded files.
    EXPECT_FALSE(removalOffered(1, a, services));
    EXPECT_TRUE(removalOffered(1, b, services));
    EXPECT_TRUE(removalOffered(2, a, services));

    // Skipping the loaded file still counts as success, and the trash callback never sees its
    // path.
    EXPECT_TRUE(SendToTrash({a, b}, services));
    EXPECT_EQ(trashed, std::vector<std::string>{b});
    EXPECT_TRUE(fs::exists(a));

    const std::string c = make(source, "C.DAT");
    answer = false;
    // The second argument supplies the name shown in the question. Answering no makes DeleteFiles
    // return false, unlike a declined replacement in PasteFiles, which returns true.
    EXPECT_FALSE(DeleteFiles({a, c}, c, services));
    EXPECT_TRUE(fs::exists(c));
    answer = true;
    EXPECT_TRUE(DeleteFiles({a, c}, a, services));
    EXPECT_EQ(questions.back(), "Confirm File Delete: Are you sure you want to permanently delete 'A.DAT'");
    EXPECT_TRUE(fs::exists(a));
    EXPECT_FALSE(fs::exists(c));

    FileClipboard clipboard;
    // A cut of a loaded outing turns into a copy, so the open outing does not lose the file it
    // reads from.
    CutFiles(clipboard, {a});
    ASSERT_TRUE(PasteFiles(clipboard, target.string(), services));
    EXPECT_TRUE(fs::exists(a));  // copied, not moved
    EXPECT_TRUE(fs::exists(target / "A.DAT"));

    // A service that reports failure must reach the user as a message and the caller as false.
    services.MoveToTrash = [](const std::string&) { return false; };
    EXPECT_FALSE(SendToTrash({b, c}, services));
    EXPECT_EQ(messages.back(), "Recycle: Copy Operation Failed");
}

TEST_F(FileOperations, TheFloppyCopyAsksBeforeReplacingAndNeedsItsFolder) {
    const std::string file = make(source, "RUN.DAT", "new");
    // An empty folder name is reported as a drive that is not ready, before any question is asked
    // about replacing.
    EXPECT_FALSE(SendToFloppy({file}, "", services));
    EXPECT_EQ(messages.back(), "File Copy: Disk or drive not ready");
    make(target, "RUN.DAT", "old");
    answer = false;
    EXPECT_TRUE(SendToFloppy({file}, target.string(), services));
    EXPECT_EQ(read((target / "RUN.DAT").string()), "old");
    answer = true;
    EXPECT_TRUE(SendToFloppy({file}, target.string(), services));
    EXPECT_EQ(read((target / "RUN.DAT").string()), "new");
    EXPECT_TRUE(fs::exists(file));
}

// Two files, the second on a share whose server stopped answering: each operation handles the
// first, then stops at the second without waiting on it, says its share is not answering, naming
// the file and the share, and reports that it did not finish. Nothing is made of the second: no
// copy of it stands, whole or in part, and Paste stays offered.
TEST_F(FileOperations, AnOperationStopsAtAFileOfASilentShareSayingSoAndReportsItUnfinished) {
    const fs::path shareFolder = dir.path() / "Share";
    fs::create_directories(shareFolder);
    // The file is created before the mount, because afterwards a write into the folder could wait
    // on the silent server.
    const std::string onShare = make(shareFolder, "S.DAT");
    auto made = test_support::SilentShare::mount(shareFolder.string(), std::chrono::seconds(20));
    // The string alternative holds the reason why no such share could be set up; the test is then
    // skipped, not failed.
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));
    std::vector<std::string> notAnswering;
    services.NotAnswering = [&](const std::string& what, const std::string& path, const std::string& words) {
        notAnswering.push_back(what + " " + path + ": " + words);
    };
    // Nothing recorded on the worker, which may outlive the call.
    services.MoveToTrash = [](const std::string& path) { return fs::remove(path); };
    struct Case {
        const char* name;
        std::function<bool(const std::string& local, const fs::path& into)> act;
        bool localStays;  // the first file is still where it was
        bool copiedInto;  // the first file was copied into the target folder
    };
    // Shared by the paste cases, which is safe for their results because each fills it anew before
    // pasting.
    FileClipboard clipboard;
    const Case cases[] = {
        {"Paste after Copy",
         [&](const std::string& local, const fs::path& into) {
             CopyFiles(clipboard, {local, onShare});
             const bool done = PasteFiles(clipboard, into.string(), services);
             EXPECT_TRUE(clipboard.PasteEnabled);
             return done;
         },
         true, true},
        {"Paste after Cut",
         [&](const std::string& local, const fs::path& into) {
             // The local file is first in the list and is fully moved before the operation meets
             // the share, so it is gone from the source although the whole cut is reported
             // unfinished.
             CutFiles(clipboard, {local, onShare});
             const bool done = PasteFiles(clipboard, into.string(), services);
             EXPECT_TRUE(clipboard.PasteEnabled);
             return done;
         },
         false, true},
        {"Send To Floppy",
         [&](const std::string& local, const fs::path& into) {
             return SendToFloppy({local, onShare}, into.string(), services);
         },
         true, true},
        {"Delete",
         [&](const std::string& local, const fs::path&) {
             return DeleteFiles({local, onShare}, local, services);
         },
         false, false},
        {"Recycle Bin",
         [&](const std::string& local, const fs::path&) {
             return SendToTrash({local, onShare}, services);
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made again for each case, since the cut, the delete and the trash take it away.
        const std::string local = make(source, "A.DAT", "local");
        // The case name doubles as a folder name, which gives each case an empty target and keeps
        // earlier copies out of the listing below.
        const fs::path into = target / c.name;
        fs::create_directories(into);
        notAnswering.clear();
        messages.clear();
        EXPECT_FALSE(c.act(local, into));
        EXPECT_EQ(notAnswering, std::vector<std::string>{"The file " + onShare + ": the share " +
                                                         test_support::SilentShare::kSource + " mounted at " +
                                                         shareFolder.string() + " is not answering"});
        // The silent share is reported through NotAnswering alone; an ordinary message on top
        // would tell the user twice.
        EXPECT_EQ(messages, std::vector<std::string>{});
        EXPECT_EQ(fs::exists(local), c.localStays);
        std::vector<std::string> copies;
        for (const auto& entry : fs::directory_iterator(into))
            copies.push_back(entry.path().filename().string());
        EXPECT_EQ(copies, c.copiedInto ? std::vector<std::string>{"A.DAT"} : std::vector<std::string>{});
        if (c.copiedInto) {
            EXPECT_EQ(read((into / "A.DAT").string()), "local");
        }
    }
    // Letting go of the share tells whether something was still waiting on it, so this must come
    // after the last case.
    EXPECT_FALSE(share->letGo()) << "an operation waited on the share";
}

}  // namespace
}  // namespace analysis::dialogs
