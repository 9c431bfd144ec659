// A car's download folder on a share: the file system it stood on when the user registered it is
// kept, and a download refuses the folder once it stands on another (the empty mount point of a
// share mounted by any means, not mounted now), before any file and with the logger kept. An outing
// downloaded again into the data folder while the car's share was away is the one file of it once
// the share is back. A download looks up no file system it does not use.

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "logpull/download_record.h"
#include "logpull/outing_download.h"
#include "logpull/tests/engine_fixture.h"
#include "shared/car_registration.h"
#include "shared/folder_paths.h"
#include "tools/testsupport/case_table.h"
#include "tools/testsupport/forked_child.h"
#include "tools/testsupport/mount_touches.h"

namespace logpull::test {
namespace {

namespace fs = std::filesystem;

class ShareDownload : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        logThreeChannelOuting();
        goOnLine();
    }
    bool download() { return DownloadOuting(*device, prompts, progress, *store, carRecord, path, {0}); }

    // Car 1's logger and download folder, as the registration window's OK writes them.
    static bool registerCarOne(platform::SettingsStore& settings, const std::string& folder) {
        const auto read = shared::readLcuSettings(settings);
        const shared::LcuRows shown = shared::loadLcuRows(settings, "");
        shared::LcuRows rows = shown;
        rows[0] = {"1234", folder};
        return shared::saveChangedLcuRows(settings, read, rows, shown).ok();
    }
    std::string refused(const fs::path& folder, const std::string& why) const {
        return "Failed to open output file\nThe download folder " + folder.string() +
               " cannot be reached: " + why + ".\nThe logger was not reset and still holds the outing.";
    }
    void expectNothingDone(const fs::path& folder) {
        EXPECT_TRUE(fs::is_empty(folder)) << "written under the folder";
        EXPECT_TRUE(fs::is_empty(dir / "Data")) << "written into the data folder";
        EXPECT_EQ(logger.headerCopy().LoggedTime, 2000) << "the logger was reset";
        EXPECT_FALSE(store->find(settings::kDownload, settings::kNew).has_value());
        EXPECT_TRUE(readDownloadSteps(*store).empty());
    }

    FakeProgress progress;
    CarFile carRecord;
    std::string path;
};

// The folder's own file system against the one kept when it was chosen: another device on another
// mount point is refused; the same mount point under another device number (a share mounted again)
// and a folder chosen before file systems were kept are downloaded into.
TEST_F(ShareDownload, AFolderOnAnotherFileSystemThanWhenItWasChosenIsRefused) {
    const fs::path car1 = dir / "Car1";
    fs::create_directories(car1);
    ASSERT_TRUE(registerCarOne(*store, car1.string()));
    const std::string kept = store->getString(shared::lcuSection(1), shared::kDownloadFileSystemName, "");
    struct stat info {};
    ASSERT_EQ(::stat(car1.c_str(), &info), 0);
    const std::string mount = shared::mountPointHolding(car1.string());
    EXPECT_EQ(kept, std::to_string(info.st_dev) + " " + mount) << "kept as the user chose the folder";
    ASSERT_TRUE(store->saveString(shared::lcuSection(1), shared::kDownloadFileSystemName,
                                  std::to_string(info.st_dev + 1) + " /mnt/pits share"));
    EXPECT_FALSE(download());
    EXPECT_EQ(prompts.messages,
              std::vector<std::string>{refused(car1,
                                               "it was chosen on the file system mounted at /mnt/pits "
                                               "share, and now stands on another, mounted at " +
                                                   mount)});
    expectNothingDone(car1);

    for (const std::string& other : {std::to_string(info.st_dev + 1) + " " + mount, std::string()}) {
        SCOPED_TRACE(other);
        ASSERT_TRUE(store->saveString(shared::lcuSection(1), shared::kDownloadFileSystemName, other));
        logger.logOuting(2000);
        goOnLine();
        prompts.messages.clear();
        EXPECT_TRUE(download()) << (prompts.messages.empty() ? "" : prompts.messages[0]);
        EXPECT_EQ(fs::path(path).parent_path(), car1);
    }
}

// A share mounted without any table entry (by hand, a login script, the desktop), registered while
// mounted and not mounted now: its empty mount point is a folder on the computer's own disk, which
// took the outing and reset the logger. Mounted for real, in a mount namespace of a child process,
// which ends with the mount.
TEST_F(ShareDownload, AShareMountedWithoutATableEntryAndNotMountedNowTakesNothing) {
    const fs::path share = dir / "Share";
    fs::create_directories(share);
    test_support::runEachCaseThatCanBeMade({"a tmpfs mounted by hand"}, [&](std::size_t) -> std::string {
        const std::string settingsFile = store->path();
        auto child = test_support::ForkedChild::start([&] {
            if (::unshare(CLONE_NEWNS) != 0) return 10;
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 11;
            if (::mount("quorvane-test", share.c_str(), "tmpfs", 0, "size=1m") != 0) return 12;
            auto opened = platform::SettingsStore::open(settingsFile);
            if (!opened || !registerCarOne(**opened, share.string())) return 13;
            return 0;
        });
        const auto status = child.wait();
        const int code = status ? test_support::exitCodeOf(*status) : -1;
        if (code >= 10 && code <= 12)
            return "this process may not mount a file system in a namespace of its own";
        EXPECT_EQ(code, 0) << "the registration in the child";
        const std::string kept = store->getString(shared::lcuSection(1), shared::kDownloadFileSystemName, "");
        EXPECT_TRUE(kept.ends_with(" " + share.string())) << kept;
        EXPECT_FALSE(download());
        EXPECT_EQ(prompts.messages,
                  std::vector<std::string>{refused(share, "it was chosen on the file system mounted at " +
                                                              share.string() +
                                                              ", and now stands on another, "
                                                              "mounted at " +
                                                              shared::mountPointHolding(share.string()))});
        expectNothingDone(share);
        return {};
    });
}

// A car's download folder on a share that drops during a download, the user pressing Download
// again: the outing goes to the data folder (the car's folder is not there) and the logger is
// reset. Once the share is back, the start named the file the first download left there as a
// second file of the outing. Now it is set aside, and said: one file of the outing.
TEST_F(ShareDownload, AnOutingDownloadedAgainWhileTheCarsShareWasAwayIsOneFile) {
    const fs::path car1 = dir / "Share" / "Car1";
    fs::create_directories(car1);
    ASSERT_TRUE(registerCarOne(*store, car1.string()));
    progress.onPump = [&] {
        if (fs::exists(dir / "Share")) fs::rename(dir / "Share", dir / "Away");
    };
    EXPECT_FALSE(download()) << "the share dropped";
    progress.onPump = {};
    prompts.messages.clear();
    ASSERT_TRUE(download()) << (prompts.messages.empty() ? "" : prompts.messages[0]);
    const std::string saved = path;
    EXPECT_EQ(fs::path(saved).parent_path(), dir / "Data");
    fs::rename(dir / "Away", dir / "Share");

    const std::string said = keepAbandonedDownloads(*store);

    std::vector<fs::path> outings, aside;
    for (const fs::path& folder : {dir / "Data", car1}) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().extension() == ".DAT") outings.push_back(entry.path());
            if (entry.path().filename().string().ends_with(".partial download"))
                aside.push_back(entry.path());
        }
    }
    EXPECT_EQ(outings, std::vector<fs::path>{saved});
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].parent_path(), car1);
    EXPECT_EQ(
        said,
        "A download could not be finished because its folder failed (No such file or directory); it "
        "left the whole outing of LCU# 1234 under a temporary name.\nThe data folder already holds this "
        "outing as " +
            saved + ": no second file of it was made; the file left was set aside as " + aside[0].string() +
            ".\nThe logger was not reset, so it may still hold this outing: the next download brings it "
            "again, and says so when it is already saved.");
}

// A download into a folder of its own looks up no mount point of the computer besides the folder's
// ancestors: a share that is away elsewhere holds nothing up.
TEST_F(ShareDownload, ADownloadLooksUpNoOtherMountPoint) {
    if (!test_support::inTracedRun()) return test_support::expectNoOtherMountPointTouched("a download");
    const fs::path car1 = dir / "Car1";
    fs::create_directories(car1);
    ASSERT_TRUE(registerCarOne(*store, car1.string()));
    test_support::TracedWork work;
    EXPECT_TRUE(download());
}

}  // namespace
}  // namespace logpull::test
