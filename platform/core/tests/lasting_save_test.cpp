// A save that returned outlasts a power cut. The saves run in a traced child process
// (folder_trace.h): each flush they make of a file or of its folder is seen as the system call it
// is, and the folder is looked at after every call, so nothing here rests on what the code says it
// did. From that trace, every instant at which the power could go gives the folders a disk may
// hold after it: the folder's names as they stood at any point since the folder's last flush, and
// each file's bytes as they stood at any point since that file's last flush (what was not flushed
// may be lost; what was is not). The next open must find in each of them every save that returned,
// and of the save running then either nothing or all.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/paired_save.h"
#include "platform/core/raw_write.h"
#include "platform/core/settings_store.h"
#include "platform/core/tests/folder_trace.h"
#include "platform/core/versioned_write.h"
#include "platform/core/write_journal.h"
#include "tools/testsupport/case_table.h"
#include "tools/testsupport/scratch_dir.h"

namespace lasting_saves {

using folder_trace::Bytes;
using folder_trace::Trace;

using folder_trace::DiskFolder;
using folder_trace::foldersAfterCut;

Bytes filled(std::size_t size, char c) { return Bytes(size, static_cast<std::uint8_t>(c)); }

// Bytes with `piece` laid over them at `offset`.
Bytes laidOver(Bytes bytes, std::size_t offset, const Bytes& piece) {
    if (bytes.size() < offset + piece.size()) bytes.resize(offset + piece.size());
    std::copy(piece.begin(), piece.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
    return bytes;
}

// One kind of save, made several times over: what each file holds after each save (the first:
// before any), and the save that makes the next.
struct SaveLoop {
    const char* name;
    std::vector<std::string> files;          // names in the folder
    std::vector<std::vector<Bytes>> rounds;  // per round, what each file holds
    std::function<bool(const std::string& folder, std::size_t round)> save;
};

std::string pathIn(const std::string& folder, const std::string& name) { return folder + "/" + name; }

// Records of an outing written in place over three rounds: two fields, then a block that grows it.
SaveLoop recordsInPlace() {
    SaveLoop loop{"records written in place", {"OUTING.DAT"}, {}, {}};
    struct Piece {
        std::size_t offset;
        Bytes bytes;
    };
    const std::vector<std::vector<Piece>> pieces{
        {},
        {{8, filled(4, '1')}, {40, filled(4, '1')}},
        {{8, filled(4, '2')}, {40, filled(4, '2')}},
        {{60, filled(12, '3')}},
    };
    Bytes version = filled(64, 'o');
    for (const auto& round : pieces) {
        for (const Piece& piece : round) version = laidOver(version, piece.offset, piece.bytes);
        loop.rounds.push_back({version});
    }
    loop.save = [pieces, rounds = loop.rounds](const std::string& folder, std::size_t round) {
        const Bytes& was = rounds[round - 1][0];
        std::vector<platform::RecordWrite> records;
        for (const Piece& piece : pieces[round]) {
            const auto from = was.begin() + static_cast<std::ptrdiff_t>(piece.offset);
            const Bytes asRead(from, from + static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                                piece.bytes.size(), was.size() - piece.offset)));
            records.push_back({"a record", piece.offset, asRead, piece.bytes});
        }
        return platform::writeRecords(pathIn(folder, "OUTING.DAT"), records,
                                      platform::RecordWriteMode::InPlace)
            .ok();
    };
    return loop;
}

// A settings file replaced whole, over three rounds of different lengths.
SaveLoop wholeFile() {
    SaveLoop loop{"a file replaced whole", {"SETUP.INI"}, {}, {}};
    for (std::size_t round = 0; round < 4; ++round)
        loop.rounds.push_back({filled(30 + round * 11, static_cast<char>('a' + round))});
    loop.save = [rounds = loop.rounds](const std::string& folder, std::size_t round) {
        return platform::replaceFile(platform::FileState::picked(pathIn(folder, "SETUP.INI")),
                                     rounds[round][0])
            .ok();
    };
    return loop;
}

// The channel descriptors and the car record saved as one, over three rounds.
SaveLoop twoFilesAsOne() {
    SaveLoop loop{"two files saved as one", {"CHANNEL.DSC", "@LCU1.cal"}, {}, {}};
    for (std::size_t round = 0; round < 4; ++round)
        loop.rounds.push_back({filled(40 + round * 7, static_cast<char>('A' + round)),
                               filled(90 - round * 5, static_cast<char>('k' + round))});
    loop.save = [rounds = loop.rounds](const std::string& folder, std::size_t round) {
        const std::string first = pathIn(folder, "CHANNEL.DSC");
        const std::string second = pathIn(folder, "@LCU1.cal");
        platform::PairedSave pair(first, second);
        return platform::replaceFile(platform::FileState::picked(first), rounds[round][0]).ok() &&
               platform::replaceFile(platform::FileState::picked(second), rounds[round][1]).ok();
    };
    return loop;
}

// Runs the saves of a loop in a traced child, a mark after each that returned.
std::optional<Trace> tracedLoop(const SaveLoop& loop, const std::string& folder, std::size_t saves,
                                std::string& whyNot) {
    for (std::size_t k = 0; k < loop.files.size(); ++k)
        if (!platform::writeFileAtomically(pathIn(folder, loop.files[k]), loop.rounds[0][k]))
            return std::nullopt;
    return folder_trace::traceFolder(
        folder,
        [&] {
            platform::setPutBackHandler([](const std::string&) {});
            for (std::size_t round = 1; round <= saves; ++round) {
                if (!loop.save(folder, round)) return false;
                folder_trace::mark();
            }
            return true;
        },
        whyNot);
}

class LastingSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setPutBackHandler([this](const std::string& text) { m_said.push_back(text); });
    }
    void TearDown() override { platform::setPutBackHandler({}); }

    test_support::ScratchDir m_dir;
    std::vector<std::string> m_said;
};

// Every instant of three saves in a row, every folder a power cut then may leave: the next open of
// the files finds each save that returned, and of the one running either nothing or all (of two
// files saved as one, both or neither).
TEST_F(LastingSaveTest, APowerCutNeverUndoesASaveThatReturned) {
    const SaveLoop loops[] = {recordsInPlace(), wholeFile(), twoFilesAsOne()};
    for (const SaveLoop& loop : loops) {
        SCOPED_TRACE(loop.name);
        const std::string folder = m_dir.str() + "/" + loop.files[0] + "-saves";
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        std::string whyNot;
        const auto trace = tracedLoop(loop, folder, loop.rounds.size() - 1, whyNot);
        if (!trace && !whyNot.empty()) GTEST_SKIP() << whyNot;
        ASSERT_TRUE(trace && trace->workDone) << "the saves failed";
        // Each folder once, with the saves returned at each instant that may leave it: what the
        // next open finds there must hold for every one of them.
        std::map<DiskFolder, std::set<std::size_t>> returnedBy;
        for (const auto& instant : trace->instants)
            for (const DiskFolder& disk : foldersAfterCut(*trace, instant))
                returnedBy[disk].insert(instant.marks);
        EXPECT_GT(returnedBy.size(), loop.rounds.size());
        for (const auto& [disk, returnedAt] : returnedBy) {
            ASSERT_TRUE(folder_trace::layOut(folder, disk));
            std::vector<Bytes> found;
            std::string names;
            for (const std::string& file : loop.files) {
                auto bytes = platform::readFile(pathIn(folder, file));
                ASSERT_TRUE(bytes) << bytes.message();
                found.push_back(*bytes);
            }
            for (const auto& [name, bytes] : disk)
                names += " " + name + " (" + std::to_string(bytes.size()) + ")";
            for (const std::size_t returned : returnedAt) {
                const bool lasting = found == loop.rounds[returned];
                const bool next = returned + 1 < loop.rounds.size() && found == loop.rounds[returned + 1];
                EXPECT_TRUE(lasting || next) << "after " << returned << " saves returned, a cut that left"
                                             << names << " was read as neither that round nor the next";
            }
        }
    }
}

// The flushes of a save, as the system calls it makes: a save in place writes its journal, flushes
// it and its folder before the first byte of the file changes, flushes the file, removes the
// journal and flushes the folder again before it returns; a whole file is flushed under its
// temporary name, renamed over the file, and its folder flushed before the save returns.
TEST_F(LastingSaveTest, ASaveFlushesItsJournalAndFolderInOrder) {
    struct Case {
        SaveLoop loop;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {recordsInPlace(),
         {"made its journal", "wrote its journal", "flushed its journal", "flushed the folder",
          "wrote the file", "wrote the file", "flushed the file", "removed its journal", "flushed the folder",
          "mark"}},
        {wholeFile(),
         {"made a temporary file", "wrote a temporary file", "flushed a temporary file",
          "renamed a temporary file to the file", "flushed the folder", "mark"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop.name);
        std::string whyNot;
        const std::string folder = m_dir.str() + "/" + c.loop.files[0] + "-save";
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        const auto trace = tracedLoop(c.loop, folder, 1, whyNot);
        if (!trace && !whyNot.empty()) GTEST_SKIP() << whyNot;
        ASSERT_TRUE(trace && trace->workDone) << "the save failed";
        const std::string file = c.loop.files[0];
        std::vector<std::string> steps;
        for (std::string step : trace->steps) {
            step = std::regex_replace(step, std::regex("\\." + file + "\\.[A-Za-z0-9]{6}\\.quorvane-tmp"),
                                      "a temporary file");
            step = std::regex_replace(step, std::regex("\\." + file + "\\.quorvane-journal"), "its journal");
            step = std::regex_replace(step, std::regex("(^| )" + file + "$"), "$1the file");
            steps.push_back(step);
        }
        EXPECT_EQ(steps, c.steps);
    }
}

// A setting the user confirms (the download folder of Register LCU(s), Auto Download's tick) is
// saved alone and with others as one change: before each save returns, the settings file's log is
// flushed after its last write, and a power cut at any instant leaves every setting whose save
// returned, and of the one running either the old value or the new.
TEST_F(LastingSaveTest, AConfirmedSettingIsFlushedBeforeItsSaveReturns) {
    constexpr const char* kSection = "Logpull\\Download";
    const std::string folder = m_dir.str() + "/settings";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/settings.db";
    const auto folderOf = [](std::size_t round) { return "/data/outings-" + std::to_string(round); };
    {
        auto made = platform::SettingsStore::open(path);
        ASSERT_TRUE(made) << made.message();
        ASSERT_TRUE((*made)->saveString(kSection, "Folder", folderOf(0)));
        ASSERT_TRUE((*made)->saveBool(kSection, "AutoDownload", false));
    }
    constexpr std::size_t kSaves = 3;
    std::string whyNot;
    const auto trace = folder_trace::traceFolder(
        folder,
        [&] {
            auto store = platform::SettingsStore::open(path);
            if (!store) return false;
            for (std::size_t round = 1; round <= kSaves; ++round) {
                platform::SettingsStore::Deliberate userSet(
                    **store, platform::SettingsStore::Deliberate::Kind::UserSet);
                if (round == 2) {
                    platform::SettingsStore::Transaction change(**store);
                    if (!(*store)->saveString(kSection, "Folder", folderOf(round)) ||
                        !(*store)->saveBool(kSection, "AutoDownload", true) || !change.commit())
                        return false;
                } else if (!(*store)->saveString(kSection, "Folder", folderOf(round))) {
                    return false;
                }
                folder_trace::mark();
            }
            return true;
        },
        whyNot);
    if (!trace && !whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(trace && trace->workDone) << "the saves failed";

    // Each save wrote the log and flushed it after its last write, before it returned.
    std::size_t saves = 0;
    bool wrote = false, flushedSince = false;
    for (const std::string& step : trace->steps) {
        if (step == "wrote settings.db-wal" || step == "made settings.db-wal") {
            wrote = true;
            flushedSince = false;
        } else if (step == "flushed settings.db-wal" || step == "flushed settings.db") {
            flushedSince = true;
        } else if (step == "mark") {
            ++saves;
            EXPECT_TRUE(wrote && flushedSince) << "save " << saves << " returned with its change unflushed";
            wrote = flushedSince = false;
        }
    }
    EXPECT_EQ(saves, kSaves);

    // What a cut at any instant may leave holds every save that returned.
    std::map<DiskFolder, std::set<std::size_t>> returnedBy;
    for (const auto& instant : trace->instants)
        for (const DiskFolder& disk : foldersAfterCut(*trace, instant))
            returnedBy[disk].insert(instant.marks);
    const std::string reopened = m_dir.str() + "/after-cut";
    ASSERT_EQ(::mkdir(reopened.c_str(), 0755), 0);
    for (const auto& [disk, returnedAt] : returnedBy) {
        ASSERT_TRUE(folder_trace::layOut(reopened, disk));
        auto store = platform::SettingsStore::open(reopened + "/settings.db");
        ASSERT_TRUE(store) << store.message();
        const std::string found = (*store)->getString(kSection, "Folder", "(none)");
        const bool autoDownload = (*store)->getBool(kSection, "AutoDownload", false);
        store->reset();
        for (const std::size_t returned : returnedAt) {
            const bool lasting = found == folderOf(returned);
            const bool next = returned < kSaves && found == folderOf(returned + 1);
            EXPECT_TRUE(lasting || next) << "after " << returned << " saves returned, a cut left " << found;
            // The two values saved as one come back together.
            EXPECT_EQ(autoDownload, found != folderOf(0) && found != folderOf(1))
                << "after " << returned << " saves returned, a cut left " << found;
        }
    }
}

// What the work of a traced child said: kept in a file beside the traced folder, written without a
// flush (so the trace counts none of its own).
void keepSaid(const std::string& file, const std::string& text) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {}
    ::close(fd);
}

std::string saidIn(const std::string& file) {
    const auto bytes = platform::readFile(file);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A save of two files as one whose flush the system refuses, at each flush it makes (of a file, of
// the journal, of the folder after a rename, of the folder once the journal goes), alone or with
// every flush after it: the save is not made and says so, both files are as they were (put back
// where one changed), and what it says is what the files hold. Where the put-back cannot be made
// lasting either, the journal is kept and the next open puts both back. A power cut at any instant
// leaves both files of one round.
TEST_F(LastingSaveTest, APairWhoseFlushIsRefusedIsPutBackAndSaysWhatIsTrue) {
    const SaveLoop loop = twoFilesAsOne();
    const std::string folder = m_dir.str() + "/pair";
    const std::string saidFile = m_dir.str() + "/said.txt";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string first = pathIn(folder, loop.files[0]);
    const std::string second = pathIn(folder, loop.files[1]);
    // The caller's part, as a window's save does it: both writes, then the end, which says last.
    const auto save = [&] {
        platform::setPutBackHandler([](const std::string&) {});
        platform::PairedSave pair(first, second);
        const auto writeOf = [](const std::string& path, const Bytes& bytes) -> platform::Status {
            auto written = platform::replaceFile(platform::FileState::picked(path), bytes);
            if (!written) return written.error();
            return platform::Status::success();
        };
        platform::Status written = writeOf(first, loop.rounds[1][0]);
        if (written) written = writeOf(second, loop.rounds[1][1]);
        const platform::Status ended = pair.end();
        keepSaid(saidFile, !ended ? ended.message() : written.message());
        return written.ok() && ended.ok();
    };
    const auto layOutRound = [&](std::size_t round) {
        return folder_trace::layOut(
            folder, {{loop.files[0], loop.rounds[round][0]}, {loop.files[1], loop.rounds[round][1]}});
    };
    const auto held = [&] {
        std::vector<Bytes> found;
        for (const std::string& path : {first, second}) {
            auto bytes = platform::readFile(path);
            found.push_back(bytes ? *bytes : Bytes{});
        }
        return found;
    };
    ASSERT_TRUE(layOutRound(0));
    std::string whyNot;
    const auto clean = folder_trace::traceFolder(folder, save, whyNot);
    if (!clean && !whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(clean && clean->workDone) << saidIn(saidFile);
    ASSERT_GE(clean->flushCalls, 6u);
    const std::string notMade = "The files " + first + " and " + second + " were not written: ";
    // Not put back: the words say what each file holds.
    const std::string notLasting =
        "The files " + first + " and " + second + " could not be written lastingly: ";
    const auto saysWhatEachHolds = [&](const std::string& said) {
        for (const std::string& file : {first, second}) {
            const bool wrote = said.find(" " + file + " holds what this save wrote.") != std::string::npos;
            const bool was = said.find(" " + file + " is as it was.") != std::string::npos;
            EXPECT_NE(wrote, was) << file << ": " << said;
        }
    };
    const std::string asTheyWere = ". Both are as they were before the save.";
    const std::string kept = " is kept: the next program of the suite that opens either file puts both back.";
    const std::string noJournal = "Nor could the journal " + platform::pairedJournalPathOf(first);
    std::size_t putBack = 0, keptJournals = 0;
    for (const bool onward : {false, true}) {
        for (std::size_t k = 0; k < clean->flushCalls; ++k) {
            SCOPED_TRACE(std::string(onward ? "every flush from flush " : "flush ") + std::to_string(k));
            ASSERT_TRUE(layOutRound(0));
            const auto trace =
                folder_trace::traceFolder(folder, save, whyNot, folder_trace::FlushFailure{k, onward});
            ASSERT_TRUE(trace);
            EXPECT_FALSE(trace->workDone) << "a save whose flush was refused returned as made";
            const std::string said = saidIn(saidFile);
            EXPECT_NE(said.find(std::strerror(EIO)), std::string::npos) << said;
            const bool journalLeft = std::filesystem::exists(platform::pairedJournalPathOf(first));
            std::vector<Bytes> stands = loop.rounds[0];
            if (said.starts_with(notMade) && said.ends_with(asTheyWere)) {
                ++putBack;
                EXPECT_FALSE(journalLeft);
            } else if (said.starts_with(notLasting) && said.ends_with(kept)) {
                ++keptJournals;
                EXPECT_TRUE(onward) << "a put-back whose own flushes were not refused is lasting";
                EXPECT_TRUE(journalLeft) << said;
                saysWhatEachHolds(said);
            } else if (said.starts_with(notLasting) && said.find(noJournal) != std::string::npos) {
                // Its removal refused a flush, its put-back and a new journal too: both files keep
                // what the save wrote, and the words say so.
                EXPECT_TRUE(onward);
                EXPECT_FALSE(journalLeft);
                EXPECT_NE(said.find(first + " holds what this save wrote. " + second +
                                    " holds what this save wrote."),
                          std::string::npos)
                    << said;
                stands = loop.rounds[1];
            } else {
                // A write refused before anything of the save was in either file.
                EXPECT_EQ(said.find("put back"), std::string::npos) << said;
                EXPECT_FALSE(journalLeft) << said;
            }
            // The next open (flushes no longer refused) finds both as they were, or as said.
            EXPECT_EQ(held(), stands) << said;
            std::set<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                names.insert(entry.path().filename().string());
            EXPECT_EQ(names, (std::set<std::string>{loop.files[0], loop.files[1]})) << said;
            // A cut at any instant of the save leaves both files of one round.
            std::set<DiskFolder> disks;
            for (const auto& instant : trace->instants)
                for (DiskFolder disk : foldersAfterCut(*trace, instant)) disks.insert(std::move(disk));
            for (const DiskFolder& disk : disks) {
                ASSERT_TRUE(folder_trace::layOut(folder, disk));
                const auto found = held();
                EXPECT_TRUE(found == loop.rounds[0] || found == loop.rounds[1])
                    << "a cut left one file of one round and the other of another";
            }
        }
    }
    EXPECT_GT(putBack, 0u) << "no refused flush fell after a file of the pair changed";
    EXPECT_GT(keptJournals, 0u) << "no put-back had its own flush refused";
}

}  // namespace lasting_saves
