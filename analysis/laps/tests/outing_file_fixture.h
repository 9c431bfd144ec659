#pragma once
// The fixtures of the lap tests: an outing opened from a data file written into a scratch
// folder, with the session's view of its lap records; and the main window with the lap
// dialogs' commands joined to it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/core/outing_open.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::laps::test {

/// The opening times of an outing's lap records, the closing record last.
inline std::vector<std::int32_t> lapStarts(const core::OutingRecord& o) {
    std::vector<std::int32_t> s;
    for (std::int16_t k = 0; k <= o.LapCount && static_cast<std::size_t>(k) < o.Laps.size(); ++k)
        s.push_back(o.Laps[static_cast<std::size_t>(k)].BeaconTime);
    return s;
}

/// A session whose setup folder holds a channel descriptor file; `reopen` opens the data file
/// written to `file()` into slot 0 of folder 0.
class OutingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        testdata::DescriptorFileWriter descriptors;
        descriptors.fillTo(1027);
        ASSERT_TRUE(descriptors.write(m_dir.path() / "CHANNEL.DSC").ok());
        session.SetupDirectory = m_dir.str();
        session.Folders[0].InUse = core::kTrue;
    }
    core::OutingRecord& reopen() {
        core::OutingOpenServices services;
        EXPECT_TRUE(core::OpenOutingFile(session, file(), services).Opened);
        return session.Folders[0].Outings[0];
    }
    std::string file() const { return m_dir.file("RUN.DAT"); }
    static std::vector<std::int32_t> starts(const core::OutingRecord& o) { return lapStarts(o); }

    test_support::ScratchDir m_dir;
    core::AnalysisSession session;
};

}  // namespace analysis::laps::test
