// A followed file is read again only when its stamp changed, and a save landing while the copy
// is read is followed.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "platform/core/file_util.h"
#include "platform/core/followed_file.h"
#include "platform/core/raw_write.h"
#include "platform/core/stamp_looks.h"
#include "tools/testsupport/file_forms.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/settled_file.h"
#include "tools/testsupport/silent_share.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FollowedFile, ReadsOnlyWhenTheStampChangedAndAgainWhereTheReadFailed) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("COPY.DAT");
    ASSERT_TRUE(platform::writeFileAtomically(path, Bytes{1, 2, 3}).ok());
    ASSERT_TRUE(test_support::waitUntilSettled({path}));
    platform::FollowedFile file;
    file.readNow(path, [] {});
    int reads = 0;
    std::optional<bool> gives = true;
    const auto read = [&] {
        ++reads;
        return gives;
    };
    for (int tick = 0; tick < 3; ++tick) EXPECT_FALSE(file.follow(path, read));
    EXPECT_EQ(reads, 0) << "the file as read";
    test_support::saveMeanwhile(path, {1, 2, 3, 4});
    gives = std::nullopt;  // cannot be read now
    EXPECT_FALSE(file.follow(path, read));
    EXPECT_EQ(reads, 1);
    gives = true;
    EXPECT_TRUE(file.follow(path, read)) << "read again at the next follow";
    EXPECT_EQ(reads, 2);
    gives = false;  // read, and found unusable: read again only once its stamp changes
    test_support::saveMeanwhile(path, {9});
    ASSERT_TRUE(test_support::waitUntilSettled({path}));
    EXPECT_FALSE(file.follow(path, read));
    EXPECT_FALSE(file.follow(path, read));
    EXPECT_EQ(reads, 3);
    std::filesystem::remove(path);
    EXPECT_FALSE(file.follow(path, read));
    EXPECT_EQ(reads, 3) << "a missing file is not read";
}

TEST(FollowedFile, FollowsASaveThatLandedWhileTheCopyWasRead) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("CHANNEL.DSC");
    ASSERT_TRUE(platform::writeFileAtomically(path, Bytes{1, 2, 3}).ok());
    ASSERT_TRUE(test_support::waitUntilSettled({path}));
    platform::FollowedFile file;
    // The copy holds the bytes as read; another program's save lands before the read ends.
    file.readNow(path, [&] { test_support::saveMeanwhile(path, {4, 5, 6}); });
    int reads = 0;
    EXPECT_TRUE(file.follow(path, [&] {
        ++reads;
        return std::optional<bool>(true);
    }));
    EXPECT_EQ(reads, 1);
}

TEST(FollowedFile, ReadsAFileThatHadNotSettledAgainOnceItHas) {
    // Where times are kept in coarse ticks, a save right after a read can leave the stamp as it
    // was: a stamp taken of a file changed under a second before stands for nothing.
    test_support::ScratchDir dir;
    const std::string path = dir.file("OBMATH.DEF");
    ASSERT_TRUE(platform::writeFileAtomically(path, Bytes{1, 2, 3}).ok());
    platform::FollowedFile file;
    file.readNow(path, [] {});
    int reads = 0;
    const auto read = [&] {
        ++reads;
        return std::optional<bool>(false);
    };
    EXPECT_FALSE(file.follow(path, read));
    EXPECT_EQ(reads, 1);
    ASSERT_TRUE(test_support::waitUntilSettled({path}));
    EXPECT_FALSE(file.follow(path, read));
    EXPECT_EQ(reads, 2) << "the stamp taken before this read stands for the bytes";
    EXPECT_FALSE(file.follow(path, read));
    EXPECT_EQ(reads, 2);
}

// A file stamped ahead of the clock (a file server whose clock runs ahead) never settles by its
// times: its stamp stands once the file was seen unchanged over two looks a second or more apart,
// and another save of it is followed all the same.
TEST(FollowedFile, AFileStampedAheadIsKeptOnceSeenUnchangedOverTwoTicks) {
    test_support::ScratchDir dir;
    const std::string path = dir.file("CHANNEL.DSC");
    ASSERT_TRUE(platform::writeFileAtomically(path, Bytes{1, 2, 3}).ok());
    ASSERT_TRUE(test_support::stampAhead({path}, std::chrono::hours(1)));
    platform::FollowedFile file;
    file.readNow(path, [] {});
    int reads = 0;
    const auto read = [&] {
        ++reads;
        return std::optional<bool>(false);
    };
    EXPECT_FALSE(file.follow(path, read));
    EXPECT_EQ(reads, 1) << "looked at again at once: not a tick later";
    test_support::waitASecond();
    EXPECT_FALSE(file.follow(path, read));
    EXPECT_EQ(reads, 2) << "seen unchanged a tick later: read once more, and its stamp stands";
    for (int tick = 0; tick < 5; ++tick) EXPECT_FALSE(file.follow(path, read));
    EXPECT_EQ(reads, 2);
    test_support::saveMeanwhile(path, {4, 5, 6, 7});
    ASSERT_TRUE(test_support::stampAhead({path}, std::chrono::hours(1) + std::chrono::seconds(5)));
    EXPECT_FALSE(file.follow(path, read));
    EXPECT_EQ(reads, 3) << "another save is followed";
}

// A tick's files on a share whose server stopped answering and on a folder that answers: the share
// is asked once for all of its files, and named once; its files keep their copies, read at no
// follow, while the other is looked at as ever. Once the share is replaced by a folder that answers
// with the file as it was, its stamp stands for the copy again.
TEST(FollowedFile, AFileOnAShareThatDoesNotAnswerKeepsItsCopyAndTheShareIsNamedOnce) {
    test_support::ScratchDir dir;
    const std::string share = dir.file("Share");
    std::filesystem::create_directories(share);
    const std::string descriptors = share + "/CHANNEL.DSC";
    const std::string outing = share + "/OUTING.DAT";
    const std::string local = dir.file("TRACK.MAP");
    for (const std::string& path : {descriptors, outing, local})
        ASSERT_TRUE(platform::writeFileAtomically(path, Bytes{1, 2, 3}).ok());
    ASSERT_TRUE(test_support::waitUntilSettled({descriptors, outing, local}));
    platform::FollowedFile file;
    file.readNow(descriptors, [] {});
    int reads = 0;
    const auto read = [&] {
        ++reads;
        return std::optional<bool>(true);
    };

    auto made = test_support::SilentShare::mount(share, std::chrono::seconds(60));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    auto silent = std::move(std::get<0>(made));
    platform::StampLooks looks;
    for (const std::string& path : {descriptors, outing, local}) looks.want(path);
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE(tick);
        looks.look();
        EXPECT_FALSE(looks.at(descriptors).has_value());
        EXPECT_FALSE(looks.at(outing).has_value());
        ASSERT_TRUE(looks.at(local).has_value());
        EXPECT_TRUE(looks.at(local)->has_value());
        ASSERT_EQ(looks.silent().size(), 1u) << "one call, and one name, for the share";
        EXPECT_TRUE(looks.silent()[0] == descriptors || looks.silent()[0] == outing);
        EXPECT_FALSE(file.follow(looks, descriptors, read));
        EXPECT_EQ(reads, 0) << "never taken as changed, missing or unusable";
    }
    EXPECT_FALSE(silent->letGo()) << "a look waited on the share";

    silent.reset();  // let go and taken away: the folder answers with the file as it was
    const auto answers = [&] {
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(5))) {
            if (!platform::stillWaiting(share)) return true;
        }
        return false;
    };
    ASSERT_TRUE(answers());
    looks.look();
    EXPECT_TRUE(looks.silent().empty());
    ASSERT_TRUE(looks.at(descriptors).has_value());
    EXPECT_FALSE(file.follow(looks, descriptors, read));
    EXPECT_EQ(reads, 0) << "its stamp stands for the copy";
    test_support::saveMeanwhile(descriptors, {4, 5, 6});
    looks.look();
    EXPECT_TRUE(file.follow(looks, descriptors, read));
    EXPECT_EQ(reads, 1);
}

// A window opens on a file whose share does not answer: the stamp (and the read, where the window
// reads the file through the follow) is not waited for, no stamp stands for the copy, and the first
// follow once the share answers reads the file.
TEST(FollowedFile, AFileOpenedOnASilentShareHasNoStampAndIsReadOnceTheShareAnswers) {
    struct Case {
        const char* name;
        // Opens the window's copy of `path`; whether the read gave the file's bytes.
        bool (*open)(platform::FollowedFile& file, const std::string& path);
    };
    const Case cases[] = {
        {"read by the window",
         [](platform::FollowedFile& file, const std::string& path) {
             file.readNow(path, [] {});
             return false;
         }},
        {"read through the follow",
         [](platform::FollowedFile& file, const std::string& path) {
             bool read = false;
             file.readNow(
                 path, [path] { return platform::readFile(path).ok(); },
                 [&](const std::optional<bool>& now) { read = now.value_or(false); });
             return read;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::ScratchDir dir;
        const std::string path = dir.file("CHANNEL.DSC");
        ASSERT_TRUE(platform::writeFileAtomically(path, Bytes{1, 2, 3}).ok());
        ASSERT_TRUE(test_support::waitUntilSettled({path}));
        platform::FollowedFile file;
        {
            auto made = test_support::SilentShare::mount(path, std::chrono::seconds(20));
            if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
            auto silent = std::move(std::get<0>(made));
            EXPECT_FALSE(c.open(file, path)) << "read from a share that does not answer";
            EXPECT_FALSE(silent->letGo()) << "the opening waited on the share";
        }  // let go and taken away: the file answers as it was
        bool answers = false;
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
             !answers && std::chrono::steady_clock::now() < end;
             std::this_thread::sleep_for(std::chrono::milliseconds(5)))
            answers = !platform::stillWaiting(platform::fileSystemKeyOf(path));
        ASSERT_TRUE(answers);
        int reads = 0;
        const auto read = [&] {
            ++reads;
            return std::optional<bool>(true);
        };
        EXPECT_TRUE(file.follow(path, read));
        EXPECT_EQ(reads, 1) << "no stamp stood for the copy";
    }
}

// A file the user names (the descriptor file of a set-up folder) is found whatever the case of its
// name on disk; any other followed file is looked at by its very name alone, so a file that is not
// there costs no look through its folder at each tick.
TEST(FollowedFile, OnlyAFileTheUserNamesIsFoundWhateverTheCaseOfItsName) {
    test_support::ScratchDir dir;
    const std::string onDisk = dir.file("channel.dsc");
    ASSERT_TRUE(platform::writeFileAtomically(onDisk, Bytes{1, 2, 3}).ok());
    const std::string named = dir.file("CHANNEL.DSC");
    struct Case {
        const char* name;
        bool anyCase;
        std::string found;
        bool there;
    };
    for (const Case& c :
         {Case{"named by the user", true, onDisk, true}, Case{"followed as read", false, named, false}}) {
        SCOPED_TRACE(c.name);
        platform::StampLooks looks;
        if (c.anyCase)
            looks.wantAnyCase(named);
        else
            looks.want(named);
        looks.look();
        ASSERT_TRUE(looks.at(named).has_value());
        EXPECT_EQ(looks.at(named)->has_value(), c.there);
        EXPECT_EQ(looks.found(named), c.found);
    }
}

}  // namespace
