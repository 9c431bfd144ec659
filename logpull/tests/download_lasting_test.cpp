// A finished download outlasts a power cut. The download runs against the emulated logger in a
// traced child process (folder_trace.h): each flush of the outing or of its folder is seen as the
// system call it is, the data folder is looked at after every call, and the trace is marked where
// the configuration that resets the logger (and clears its outing) is sent. Nothing here rests on
// what the download says it did.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "logpull/data_file_writer.h"
#include "logpull/outing_download.h"
#include "logpull/tests/engine_fixture.h"
#include "platform/core/tests/folder_trace.h"
#include "tools/loggersim/in_process_link.h"

namespace logpull::test {
namespace {

using folder_trace::DiskFolder;

class LastingDownloadTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        logThreeChannelOuting();
        registerSerial(1, 1234);
    }

    // A download and the logger's reset after it, run in a traced child: what they did to the
    // data folder. The work succeeds when the download did, said nothing and reset the logger.
    std::optional<folder_trace::Trace> tracedDownload(std::string& whyNot) {
        const std::string settingsPath = (dir / "settings.db").string();
        return folder_trace::traceFolder(
            (dir / "Data").string(),
            [&] {
                auto opened = platform::SettingsStore::open(settingsPath);
                if (!opened) return false;
                // The trace is marked where the logger's reset begins: the request that announces a
                // new configuration.
                CUsbDevice traced(std::make_unique<WatchedLink>(logger, [](char request) {
                    if (request == 'F') folder_trace::mark();
                }));
                traced.Poll();
                FakeProgress progress;
                CarFile car;
                std::string path;
                const bool done = DownloadOuting(traced, prompts, progress, **opened, car, path, {0});
                return done && prompts.messages.empty() && logger.headerCopy().LoggedTime == 0;
            },
            whyNot);
    }
};

// The outing in the folder as the trace left it: the one ".DAT" file and what it holds.
std::pair<std::string, folder_trace::Bytes> outingOf(const folder_trace::Trace& trace) {
    for (const auto& [name, object] : trace.states.back().names)
        if (name.ends_with(".DAT")) return {name, trace.states.back().held.at(object)};
    return {};
}

// The outing is flushed under its hidden name, renamed, and its folder flushed, all before the
// logger's reset begins: nothing else comes between the last write and the reset.
TEST_F(LastingDownloadTest, TheOutingAndItsNameAreFlushedBeforeTheLoggerIsReset) {
    std::string whyNot;
    const auto trace = tracedDownload(whyNot);
    if (!trace && !whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(trace && trace->workDone) << "the download failed";
    const std::string name = outingOf(*trace).first;
    ASSERT_FALSE(name.empty());
    std::vector<std::string> steps;
    for (std::string step : trace->steps) {
        step = std::regex_replace(step, std::regex("\\.download-[A-Za-z0-9]{6}"), "the hidden file");
        step = std::regex_replace(step, std::regex(name), "the outing");
        steps.push_back(step);
    }
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "made the hidden file");
    const auto lastWrite = std::find(steps.rbegin(), steps.rend(), "wrote the hidden file");
    ASSERT_NE(lastWrite, steps.rend());
    const std::vector<std::string> tail(lastWrite.base(), steps.end());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"flushed the hidden file", "renamed the hidden file to the outing",
                                        "flushed the folder", "mark"}));
}

// Every instant of a download at which the power could go, every folder a disk may then hold, and
// the next start's keeping of what downloads left: once the logger's reset has begun the outing is
// always there, whole, under its name; and at no instant does the start lose a file.
TEST_F(LastingDownloadTest, APowerCutAfterTheLoggerIsResetNeverLosesTheOuting) {
    std::string whyNot;
    const auto trace = tracedDownload(whyNot);
    if (!trace && !whyNot.empty()) GTEST_SKIP() << whyNot;
    ASSERT_TRUE(trace && trace->workDone) << "the download failed";
    const auto [name, outing] = outingOf(*trace);
    ASSERT_FALSE(name.empty());

    // Each folder once, with whether the reset had begun at an instant that may leave it.
    std::map<DiskFolder, bool> afterReset;
    for (const auto& instant : trace->instants)
        for (const DiskFolder& disk : folder_trace::foldersAfterCut(*trace, instant))
            afterReset[disk] = afterReset[disk] || instant.marks > 0;
    EXPECT_GT(afterReset.size(), 2u);

    const std::filesystem::path cut = dir / "Cut";
    std::filesystem::create_directories(cut);
    ASSERT_TRUE(store->saveString(settings::kPaths, settings::kDataDirectory, cut.string()));
    for (const auto& [disk, reset] : afterReset) {
        std::string names;
        for (const auto& [n, bytes] : disk) names += " " + n + " (" + std::to_string(bytes.size()) + ")";
        SCOPED_TRACE("a cut that left" + names);
        ASSERT_TRUE(folder_trace::layOut(cut.string(), disk));
        (void)keepAbandonedDownloads(*store);
        std::map<std::string, folder_trace::Bytes> found;
        for (const auto& e : std::filesystem::directory_iterator(cut)) {
            std::ifstream in(e.path(), std::ios::binary);
            found[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
        }
        EXPECT_EQ(found.size(), disk.size()) << "the start lost a file";
        for (const auto& [n, bytes] : found) EXPECT_FALSE(n.starts_with(kDownloadPrefix)) << n;
        if (reset) {
            const auto kept = found.find(name);
            ASSERT_NE(kept, found.end()) << "the outing is gone";
            EXPECT_EQ(kept->second, outing) << "the outing is not whole";
        }
    }
}

}  // namespace
}  // namespace logpull::test
