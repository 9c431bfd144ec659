#include "platform/core/file_state.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

// The guard as the user answering Yes to every box it gives rise to, each covering what the
// refusal named: a part-read answer waives that refusal alone, so a change since is asked in turn.
platform::Status yesToEachRefusal(const platform::FileState& state) {
    platform::WriteIntent intent = platform::WriteIntent::Own;
    for (int box = 0; box < 4; ++box) {
        auto allowed = platform::mayWriteOver(state, intent);
        if (allowed || allowed.error().changes.empty()) return allowed;
        intent = intent.confirming(allowed.error());
    }
    return platform::mayWriteOver(state, intent);
}

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using test_support::FileForm;

class FileStateTest : public ::testing::Test {
protected:
    test_support::ScratchDir m_scratch;
    const fs::path m_file = m_scratch.path() / "CONSTANT.DEF";
    const Bytes m_good = Bytes(40, 'k');
};

// Only a missing file may be taken for a fresh install. Everything else that stands at the path
// is a file that cannot be used, and the write guard keeps it from the program's own writes, while
// a write the user confirmed goes ahead; the whole-file writer itself never replaces what is no
// regular file, whoever asks.
TEST_F(FileStateTest, OnlyNothingAtThePathIsAbsentAndNothingElseIsWrittenOverUnasked) {
    struct Case {
        FileForm form;
        platform::FileOutcome outcome;
        bool writerReplaces;  // whether a confirmed whole-file write may replace it
    } cases[] = {
        {FileForm::Missing, platform::FileOutcome::Absent, true},
        {FileForm::LinkToNothing, platform::FileOutcome::Unusable, false},
        {FileForm::Folder, platform::FileOutcome::Unusable, false},
        {FileForm::Fifo, platform::FileOutcome::Unusable, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.form));
        ASSERT_FALSE(test_support::makeFileForm(m_file, c.form, m_good));
        const auto before = test_support::snapshotFolder(m_scratch.path());

        auto read = platform::readFile(m_file.string());
        ASSERT_FALSE(read.ok());
        const auto state = platform::FileState::failedRead(m_file.string(), read.error());
        EXPECT_EQ(state.outcome, c.outcome) << read.message();
        EXPECT_EQ(read.code() == platform::ErrorCode::NotFound, c.outcome == platform::FileOutcome::Absent)
            << read.message();
        if (state.isUnusable()) {
            EXPECT_NE(state.describe().find(m_file.string()), std::string::npos) << state.describe();
            EXPECT_FALSE(state.reason.empty());
        }

        const auto own = platform::mayWriteOver(state, platform::WriteIntent::Own);
        EXPECT_EQ(own.ok(), !state.isUnusable());
        if (!own.ok()) {
            EXPECT_EQ(own.code(), platform::ErrorCode::Refused);
            EXPECT_NE(own.message().find(m_file.string()), std::string::npos) << own.message();
        }
        EXPECT_TRUE(yesToEachRefusal(state).ok());

        const auto written = platform::writeFileAtomically(m_file.string(), Bytes{1, 2, 3});
        EXPECT_EQ(written.ok(), c.writerReplaces) << written.message();
        if (!c.writerReplaces) {
            EXPECT_EQ(test_support::snapshotFolder(m_scratch.path()), before) << written.message();
            EXPECT_FALSE(platform::writeFileAt(m_file.string(), 0, Bytes{1}).ok());
            EXPECT_EQ(test_support::snapshotFolder(m_scratch.path()), before);
        }
    }
}

TEST_F(FileStateTest, AFileThatReadsIsNeverKeptFromAWrite) {
    for (const auto& state :
         {platform::fileStateNow(m_file.string()), platform::FileState::absent(m_file.string())}) {
        EXPECT_TRUE(platform::mayWriteOver(state, platform::WriteIntent::Own).ok());
    }
    const auto garbage = platform::FileState::unusable(m_file.string(), "the heading is missing");
    EXPECT_EQ(garbage.describe(), "The file " + m_file.string() + " cannot be used: the heading is missing");
    EXPECT_FALSE(platform::mayWriteOver(garbage, platform::WriteIntent::Own).ok());
}

// A write of the program's own goes only over the version its reader read: a file another program
// saved meanwhile, or one made since nothing was found, is kept; a file only touched is still the
// version read; a file read only in part is kept until the program itself writes it whole.
TEST_F(FileStateTest, AWriteOfTheProgramsOwnGoesOnlyOverTheVersionRead) {
    struct Case {
        const char* name;
        bool presentAtRead;
        void (*meanwhile)(const fs::path& file);
        bool partial;
        bool ownMayWrite;
        const char* says;
    } cases[] = {
        {"nothing changed", true, [](const fs::path&) {}, false, true, ""},
        {"touched, same bytes", true,
         [](const fs::path& file) {
             fs::last_write_time(file, fs::last_write_time(file) + std::chrono::hours(1));
         },
         false, true, ""},
        {"saved by another program", true,
         [](const fs::path& file) { test_support::restoreFile(file, Bytes(40, 'z')); }, false, false,
         "changed since it was read"},
        {"grown by another program", true,
         [](const fs::path& file) { test_support::restoreFile(file, Bytes(41, 'k')); }, false, false,
         "changed since it was read"},
        {"made since nothing was there", false,
         [](const fs::path& file) { test_support::restoreFile(file, Bytes(3, 'n')); }, false, false,
         "made since it was read"},
        {"read only in part", true, [](const fs::path&) {}, true, false, "holds more than was read (8 of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove(m_file, ignored);
        auto state = platform::FileState::absent(m_file.string());
        if (c.presentAtRead) {
            test_support::restoreFile(m_file, m_good);
            state = platform::FileState::read(m_file.string(), *platform::readFile(m_file.string()));
        }
        if (c.partial) state.keptOnlyPart("8 of its 40 definitions");
        c.meanwhile(m_file);

        const auto own = platform::mayWriteOver(state, platform::WriteIntent::Own);
        EXPECT_EQ(own.ok(), c.ownMayWrite) << own.message();
        if (!own.ok()) {
            EXPECT_EQ(own.code(), platform::ErrorCode::Refused);
            EXPECT_NE(own.message().find(m_file.string()), std::string::npos) << own.message();
            EXPECT_NE(own.message().find(c.says), std::string::npos) << own.message();
        }
        EXPECT_TRUE(yesToEachRefusal(state).ok());

        // Once the program wrote the file itself, that is the version its next write goes over.
        const Bytes mine(12, 'm');
        ASSERT_TRUE(platform::writeFileAtomically(m_file.string(), mine).ok());
        state.wrote(mine);
        EXPECT_TRUE(platform::mayWriteOver(state, platform::WriteIntent::Own).ok());
        EXPECT_EQ(platform::changeSinceRead(state), "");
    }
}

// A link to a file on a share is written through: the share's file gets the new contents and the
// link stays a link. Once the share is gone, the link is kept as it is.
TEST_F(FileStateTest, ALinkIsWrittenThroughWhileItLeadsToAFileAndKeptWhenItLeadsNowhere) {
    const fs::path share = m_scratch.path() / "share";
    fs::create_directory(share);
    const fs::path target = share / "CONSTANT.DEF";
    test_support::restoreFile(target, m_good);
    fs::create_symlink(target, m_file);

    ASSERT_TRUE(platform::writeFileAtomically(m_file.string(), Bytes{7, 8}).ok());
    EXPECT_TRUE(fs::is_symlink(m_file));
    EXPECT_EQ(*platform::readFile(target.string()), (Bytes{7, 8}));
    EXPECT_EQ(std::distance(fs::directory_iterator(share), fs::directory_iterator()), 1)
        << "no temporary file is left beside the share's file";

    fs::rename(share, m_scratch.path() / "offline");
    EXPECT_TRUE(platform::hasEntry(m_file.string()));
    const auto written = platform::writeFileAtomically(m_file.string(), Bytes{9});
    EXPECT_EQ(written.code(), platform::ErrorCode::Refused);
    EXPECT_NE(written.message().find("link"), std::string::npos) << written.message();
    EXPECT_TRUE(fs::is_symlink(m_file));

    fs::rename(m_scratch.path() / "offline", share);  // the share is back
    auto read = platform::readFile(m_file.string());
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(*read, (Bytes{7, 8}));
}

TEST_F(FileStateTest, NamesMatchWithoutRegardToCase) {
    test_support::restoreFile(m_scratch.path() / "constant.def", m_good);
    EXPECT_TRUE(platform::hasEntry(m_file.string()));
    EXPECT_FALSE(platform::hasEntry((m_scratch.path() / "MATHCHL.DEF").string()));
}

}  // namespace
