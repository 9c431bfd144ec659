#pragma once
// A private folder per test with a channel descriptor file, a session whose setup folder is
// that folder, and helpers to write logger data files into it and open them.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "analysis/core/outing_open.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::core::test {

class OutingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        descriptors.fillTo(1027);
        session = std::make_unique<AnalysisSession>();
        session->SetupDirectory = m_dir.string();
    }

    std::string path(const std::string& name) const { return (m_dir / name).string(); }

    /// Writes the descriptor file and the data file, then opens it into slot `slot`.
    OpenOutcome open(const testdata::LoggerDataWriter& data, std::int16_t slot = 0,
                     const std::string& name = "RUN.DAT") {
        EXPECT_TRUE(descriptors.write(m_dir / "CHANNEL.DSC").ok());
        EXPECT_TRUE(data.write(m_dir / name).ok());
        session->CurrentOuting = slot;
        return OpenOutingFile(*session, path(name), services);
    }

    FolderRecord& folder() { return session->Folders[0]; }
    OutingRecord& outing(std::int16_t slot = 0) { return folder().Outings[static_cast<std::size_t>(slot)]; }
    LapChannelRecord& lapChannel(std::int16_t lap, std::int16_t channel, std::int16_t slot = 0) {
        return outing(slot).Laps[static_cast<std::size_t>(lap)].Channels[static_cast<std::size_t>(channel)];
    }

    testdata::DescriptorFileWriter descriptors;
    std::unique_ptr<AnalysisSession> session;
    OutingOpenServices services;

private:
    test_support::ScratchDir m_scratch;
    std::filesystem::path m_dir = m_scratch.path();
};

}  // namespace analysis::core::test
