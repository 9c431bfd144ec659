// Define Constants on a 100 MB outing: the window's open (both lists, the outing's constants
// block read) and a save of one changed outing constant (the block written in place over the
// version read, journaled, then the folder's outings rebuilt and recompiled), beside the same
// open and save with no journal kept (both flushed: the ratio is what the journal costs), a
// plain read, write and flush of the same block through one descriptor (the flush time), two
// such flushes one after the other (a small file beside it, then the block: the least a save
// that keeps the old bytes safe on disk before the first of them changes can wait), the flushes
// of a journaled save made plainly (a small file beside it made and flushed with its folder, the
// block written and flushed, the small file removed and the folder flushed again, so that the
// save outlasts a power cut once it returns). The version a save goes over is the block, so the
// path must not grow with the data file.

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
#include "analysis/math/bench/big_outing.h"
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

using math::bench::BigOuting;

void BM_DefineConstantsOpenAndSave(benchmark::State& state) {
    state.SetLabel(
        "Define Constants open and save of one outing constant, 100 MB outing, journaled; "
        "plain_read_write_flush: the flush of the block alone; plain_two_ordered_flushes: a small file "
        "beside it flushed, then the block; plain_journal_flushes: a small file beside it made and flushed "
        "with its folder, the block, the small file removed and the folder flushed, the small file closed "
        "untimed on a thread of its own as the save closes its journal");
    BigOuting big(kSampleBytes);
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
                      {"plain_journal_flushes", [&] {
                           const int journal =
                               ::open(journalPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                           if (journal < 0) std::abort();
                           if (::pwrite(journal, block.data(), block.size(), 0) < 0) std::abort();
                           if (::fsync(journal) != 0 || ::fsync(folder) != 0) std::abort();
                           readWriteFlush();
                           if (::unlink(journalPath.c_str()) != 0 || ::fsync(folder) != 0) std::abort();
                           // Closed on a thread of its own, as the save closes its journal.
                           std::thread([journal] { ::close(journal); }).detach();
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
