#pragma once
// The outing the Define Constants benchmark saves into: a session whose current outing is a
// data file of samples (20 channels at 1,000 a second, as many bytes as asked) with a block of
// 20 constants behind them, written by the suite's fixture writer and opened as the program
// opens an outing; removed with its folder when done. Shared with the constants editor's
// tests, which open and save a small one as the benchmark does.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "analysis/core/outing_constants_block.h"
#include "analysis/core/outing_open.h"
#include "analysis/math/math_engine.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::math::bench {

struct BigOuting {
    static constexpr int kChannels = 20;
    static constexpr int kConstants = 20;

    test_support::ScratchDir scratch;
    std::filesystem::path dir = scratch.path();
    core::AnalysisSession session;
    MathChannels math;
    std::int64_t blockAt = 0;
    std::size_t blockSize = 0;
    /// Whether the outing was written and opened with its constants block.
    bool opened = false;

    explicit BigOuting(std::uint64_t sampleBytes) {
        session.SetupDirectory = dir.string();
        const auto loggedMs = static_cast<std::int32_t>(sampleBytes / 2 / kChannels);
        testdata::LoggerDataWriter w;
        w.loggedTime(loggedMs);
        std::vector<int> v(static_cast<std::size_t>(loggedMs));
        for (int c = 0; c < kChannels; ++c) {
            for (std::size_t i = 0; i < v.size(); ++i)
                v[i] = static_cast<int>((i * 7 + static_cast<std::size_t>(c) * 13) % 4000);
            w.channel(static_cast<std::int16_t>(c), 0, 2, testdata::samplesI16(v));
        }
        std::vector<std::pair<std::string, float>> constants;
        for (int i = 0; i < kConstants; ++i)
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

}  // namespace analysis::math::bench
