// Define Constants on a 100 MB outing: the window's open (both lists, the outing's constants
// block read) and a save of one changed outing constant (the block written in place over the
// version read, journaled, then the folder's outings rebuilt and recompiled), beside the same
// open and save with no journal kept (both flushed: the ratio is what the journal costs), a
// plain read, write and flush of the same block through one descriptor (the flush time), two
// such flushes one after the other (a small file beside it, then the block: the least a save
// that keeps the old bytes safe on disk before the first of them changes can wait), the flushes
// of a journaled save made plainly (a small file beside it made and flushed with its folder, the
// block written and flushed, the small file removed and the folder flushed again, so that the
// save outlasts a power cut once it returns), and a plain read of it alone. The version a save goes over is
// the block, so the path must not grow with the data file.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/core/outing_constants_block.h"
#include "analysis/core/outing_open.h"
#include "analysis/math/constant_editor.h"
#include "analysis/math/math_engine.h"
#include "platform/core/file_util.h"
#include "platform/core/raw_write.h"
#include "platform/core/write_journal.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace analysis;

constexpr std::uint64_t kSampleBytes = 100ull * 1024 * 1024;

// A session whose current outing is a data file of 100 MB of samples (20 channels at 1,000 a
// second) with a block of 20 constants behind them, written by the suite's fixture writer and
// opened as the program opens an outing; removed with its folder when done.
struct BigOuting {
    static constexpr int kChannels = 20;
    static constexpr auto kLoggedMs = static_cast<std::int32_t>(kSampleBytes / 2 / kChannels);

    test_support::ScratchDir scratch;
    std::filesystem::path dir = scratch.path();
    core::AnalysisSession session;
    math::MathChannels math;
    std::int64_t blockAt = 0;
    std::size_t blockSize = 0;
    bool opened = false;

    BigOuting() {
        session.SetupDirectory = dir.string();
        testdata::LoggerDataWriter w;
        w.loggedTime(kLoggedMs);
        std::vector<int> v(static_cast<std::size_t>(kLoggedMs));
        for (int c = 0; c < kChannels; ++c) {
            for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int>((i * 7 + c * 13) % 4000);
            w.channel(static_cast<std::int16_t>(c), 0, 2, testdata::samplesI16(v));
        }
        std::vector<std::pair<std::string, float>> constants;
        for (int i = 0; i < 20; ++i)
            constants.emplace_back("Constant_" + std::to_string(i), static_cast<float>(i));
        w.constants(constants);
        for (const auto& [name, value] : constants)
            session.GlobalConstants.push_back({name, std::to_string(value)});
        const std::string path = (dir / "BIG.DAT").string();
        if (!w.write(path)) return;
        core::OutingOpenServices services;
        if (!core::OpenOutingFile(session, path, services).Opened) return;
        const auto& o = session.Folders[0].Outings[0];
        blockAt = o.SampleDataEnd - 1;
        blockSize =
            static_cast<std::size_t>(std::filesystem::file_size(path)) - static_cast<std::size_t>(blockAt);
        const auto block = core::ReadOutingConstantsBlock(path, o.SampleDataEnd);
        opened = block && *block && (*block)->size() == constants.size();
    }
};

void BM_DefineConstantsOpenAndSave(benchmark::State& state) {
    state.SetLabel(
        "Define Constants open and save of one outing constant, 100 MB outing, journaled; "
        "plain_read_write_flush: the flush of the block alone; plain_two_ordered_flushes: a small file "
        "beside it flushed, then the block; plain_journal_flushes: a small file beside it made and flushed "
        "with its folder, the block, the small file removed and the folder flushed");
    BigOuting big;
    if (!big.opened) return state.SkipWithError("the outing could not be written and opened");
    const std::string path = big.session.Folders[0].Outings[0].DataFilePath;
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return state.SkipWithError("cannot open the outing");
    const std::string besidePath = (big.dir / "BESIDE").string();
    const int beside = ::open(besidePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (beside < 0) return state.SkipWithError("cannot make the file beside the outing");
    const std::string journalPath = (big.dir / ".JOURNAL").string();
    const int folder = ::open(big.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return state.SkipWithError("cannot open the outing's folder");
    std::vector<std::uint8_t> block(big.blockSize);
    const auto readWriteFlush = [&] {
        if (::pread(fd, block.data(), block.size(), big.blockAt) < 0) std::abort();
        block[0x80 + 32] ^= 1;
        if (::pwrite(fd, block.data(), block.size(), big.blockAt) < 0) std::abort();
        if (::fsync(fd) != 0) std::abort();
    };
    int value = 0;
    benchsupport::PairedTiming timing;
    // A save closes its journal on a thread of its own once it is done (the close frees the
    // journal's room on the disk, which the save need not wait for); the plain journal's flushes
    // close theirs the same way, and each close ends untimed before the next turn.
    benchsupport::settleOpenFilesAfterEachTurn(timing);
    const auto openAndSave = [&] {
        math::ConstantEditor editor;
        (void)editor.Open(big.session, big.math);
        editor.Outing[0].Value = std::to_string(++value % 1000);
        editor.Changes = true;
        if (!editor.SaveChanges(big.session, big.math).Saved) std::abort();
    };
    for (auto _ : state) {
        timing.round({{"path", openAndSave},
                      {"same_save_unjournaled",
                       [&] {
                           const platform::internal::UnjournaledForTiming unjournaled;
                           openAndSave();
                       }},
                      {"plain_read_write_flush", readWriteFlush},
                      {"plain_two_ordered_flushes",
                       [&] {
                           if (::pwrite(beside, block.data(), block.size(), 0) < 0) std::abort();
                           if (::fsync(beside) != 0) std::abort();
                           readWriteFlush();
                       }},
                      {"plain_journal_flushes",
                       [&] {
                           const int journal =
                               ::open(journalPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                           if (journal < 0) std::abort();
                           if (::pwrite(journal, block.data(), block.size(), 0) < 0) std::abort();
                           if (::fsync(journal) != 0 || ::fsync(folder) != 0) std::abort();
                           readWriteFlush();
                           if (::unlink(journalPath.c_str()) != 0 || ::fsync(folder) != 0) std::abort();
                           // Closed on a thread of its own, as the save closes its journal.
                           std::thread([journal] { ::close(journal); }).detach();
                       }},
                      {"plain_read", [&] {
                           if (::pread(fd, block.data(), block.size(), big.blockAt) < 0) std::abort();
                           benchmark::DoNotOptimize(block.data());
                       }}});
    }
    ::close(fd);
    ::close(beside);
    ::close(folder);
    timing.report(state);
    // The save's time is mostly the flush to disk, which the plain write pays as well.
    benchsupport::markSystemCallBound(state);
    state.counters["file_MB"] = static_cast<double>(big.blockAt) / 1.0e6;
}

BENCHMARK(BM_DefineConstantsOpenAndSave)->Iterations(60)->Unit(benchmark::kMicrosecond);

}  // namespace
