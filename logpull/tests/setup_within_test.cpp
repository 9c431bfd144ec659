// A write of a set-up file whose bound passed may still land once its share answers again: until it
// has ended, a later write of the same file is not made (it would land first and be written over
// by the older one), and says so.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <variant>

#include "logpull/setup_within.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testsupport/silent_share.h"

namespace logpull {
namespace {

using namespace std::chrono_literals;

TEST(SetupWriteGate, ALaterWriteOfAFileWhoseEarlierWriteMayYetLandIsNotMade) {
    test_support::ScratchDir scratch;
    const std::string folder = (scratch.path() / "Setup").string();
    const std::string file = folder + "/@LCU1.cal";
    auto made = test_support::SilentShare::mount(folder, 20s);
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    auto share = std::move(std::get<0>(made));
    const auto write = [file](std::shared_ptr<std::atomic<bool>> ran) {
        return [file, ran] {
            ran->store(true);
            struct stat info {};
            return ::stat(file.c_str(), &info);
        };
    };
    const std::string mayYet = "The setup folder " + folder + " cannot be reached: the share " +
                               test_support::SilentShare::kSource + " mounted at " + folder +
                               " is not answering.\nThe car file " + file +
                               " may yet be written when the share answers again.";

    auto first = std::make_shared<std::atomic<bool>>(false);
    std::string silent;
    EXPECT_FALSE(writeSetupWithin("The setup folder", folder, "The car file", file, write(first), silent));
    EXPECT_TRUE(first->load());
    EXPECT_EQ(silent, mayYet);
    EXPECT_TRUE(SetupWriteGate::pending(file));

    // The later write is not started, and says the earlier one may yet land.
    auto second = std::make_shared<std::atomic<bool>>(false);
    silent.clear();
    EXPECT_FALSE(writeSetupWithin("The setup folder", folder, "The car file", file, write(second), silent));
    EXPECT_FALSE(second->load());
    EXPECT_EQ(silent, mayYet);

    // The share answers again (each call failing): the earlier write ends, and a later one is made.
    share->letGoNow();
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while ((SetupWriteGate::pending(file) || setupFolderWaiting(folder)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(SetupWriteGate::pending(file));
    auto third = std::make_shared<std::atomic<bool>>(false);
    silent.clear();
    EXPECT_TRUE(writeSetupWithin("The setup folder", folder, "The car file", file, write(third), silent));
    EXPECT_TRUE(third->load());
    EXPECT_TRUE(silent.empty());
}

}  // namespace
}  // namespace logpull
