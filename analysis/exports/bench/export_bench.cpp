// The Entire Outing's ASCII export of the benchmark outing (144 MB of samples: 20 calibrated
// channels at 1,000 samples a second over 3,600 s; see analysis/core/bench/bench_outing.h),
// every channel shown, beside a plain writer of the same text: each row's numbers formatted by
// std::to_chars as the export prints them ("%.7G": seven significant digits, no trailing zeros,
// exponent form "1E+07" beyond), written in 1 MB pieces to a file beside the target, flushed
// and renamed over it, as the export's whole-file write does. Both files are removed untimed
// after each turn, so that no turn finds the other's file at its target.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/core/bench/bench_outing.h"
#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "analysis/exports/data_exports.h"
#include "tools/benchsupport/bench_main.h"
#include "tools/benchsupport/paired_timing.h"
#include "tools/testsupport/scratch_dir.h"

namespace {

using namespace analysis;

// The rows of the Entire Outing, each a time and one sample of every channel, as text.
class PlainToCharsWriter {
public:
    PlainToCharsWriter(std::vector<std::span<const float>> columns, float rate)
        : m_columns(std::move(columns)), m_rate(rate) {}

    bool write(const std::string& target) {
        const std::string beside = target + ".new";
        const int fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        bool ok = true;
        m_buffer.clear();
        const std::size_t rows = m_columns.empty() ? 0 : m_columns.front().size();
        for (std::size_t row = 0; row < rows && ok; ++row) {
            put(static_cast<float>(static_cast<double>(row) / static_cast<double>(m_rate) / 1000.0));
            for (const auto& column : m_columns) put(column[row]);
            m_buffer += "\r\n";
            if (m_buffer.size() >= kPiece) ok = flushTo(fd);
        }
        ok = ok && flushTo(fd) && ::fsync(fd) == 0;
        ok = ::close(fd) == 0 && ok;
        return ok && std::rename(beside.c_str(), target.c_str()) == 0;
    }

private:
    static constexpr std::size_t kPiece = std::size_t{1} << 20;

    void put(float value) {
        char text[32];
        char* end = text;
        if (value == 0.0f) {
            *end++ = '0';
        } else {
            end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7).ptr;
            for (char* p = text; p != end; ++p) {
                if (*p == 'e') *p = 'E';
            }
        }
        *end++ = ',';
        m_buffer.append(text, end);
    }

    bool flushTo(int fd) {
        std::size_t done = 0;
        while (done < m_buffer.size()) {
            const ssize_t n = ::write(fd, m_buffer.data() + done, m_buffer.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        m_buffer.clear();
        return true;
    }

    std::vector<std::span<const float>> m_columns;
    float m_rate;
    std::string m_buffer;
};

void BM_ExportEntireOutingAscii(benchmark::State& state) {
    state.SetLabel(
        "ASCII export of the Entire Outing of a 144 MB outing (20 channels at 1 kHz, 3,600 s), "
        "every channel shown, written whole and flushed");
    test_support::ScratchDir dir;
    const auto paths = core::bench::writeBenchOutings(dir.path(), 1);
    core::AnalysisSession session;
    session.SetupDirectory = dir.path().string();
    core::OutingOpenServices services;
    if (!core::OpenOutingFile(session, paths.front(), services).Opened)
        return state.SkipWithError("the outing could not be opened");
    core::FolderRecord& folder = session.Folders[0];
    core::OutingRecord& outing = folder.Outings[0];
    folder.LapsDisplayed = core::kEntireOuting;
    outing.CurrentLap = 0;
    folder.TimeZoomRange = {0, core::bench::kLoggedMs - 1};
    std::vector<std::span<const float>> columns;
    for (std::int16_t c = 0; c < core::bench::kChannels; ++c) {
        core::GetChannelData(folder, 0, 0, c);
        auto& lapChannel = outing.Laps[0].Channels[static_cast<std::size_t>(c)];
        lapChannel.Shown = core::kTrue;
        columns.push_back(lapChannel.Samples.view());
    }
    // The export's rows run from the zoom's first sample to its last, both included.
    const auto rows = static_cast<std::size_t>(core::bench::kLoggedMs);
    for (auto& column : columns) {
        if (column.size() < rows) return state.SkipWithError("a channel holds fewer samples than the rows");
        column = column.first(rows);
    }
    PlainToCharsWriter plain(columns, outing.Channels[0].SampleRate);
    const std::string exported = (dir.path() / "OUTING.ASC").string();
    const std::string written = (dir.path() / "PLAIN.ASC").string();
    bool failed = false;
    std::uintmax_t exportedBytes = 0, writtenBytes = 0;  // what each wrote, taken before its removal
    benchsupport::PairedTiming timing;
    timing.settleAfterEachTurn([&] {
        std::error_code ec;
        if (std::filesystem::exists(exported, ec)) exportedBytes = std::filesystem::file_size(exported, ec);
        if (std::filesystem::exists(written, ec)) writtenBytes = std::filesystem::file_size(written, ec);
        std::filesystem::remove(exported, ec);
        std::filesystem::remove(written, ec);
    });
    for (auto _ : state) {
        timing.round({{"path", [&] { failed |= !exports::ExportAsciiData(folder, 0, exported); }},
                      {"plain_to_chars_writer", [&] { failed |= !plain.write(written); }}});
        if (failed) return state.SkipWithError("an export failed");
    }
    timing.report(state);
    // The export is held to 1.3 times the plain writer's time.
    benchsupport::reportGoal(state, "plain_to_chars_writer", 1.3);
    state.counters["file_MB"] = static_cast<double>(exportedBytes) / 1e6;
    state.counters["plain_file_MB"] = static_cast<double>(writtenBytes) / 1e6;
}
BENCHMARK(BM_ExportEntireOutingAscii)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

QUORVANE_BENCHMARK_MAIN();
