#pragma once
// A private settings store and install folder per test, a channel descriptor file and small
// logger data files of three laps, opened into a session as the main window opens them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <string>

#include "analysis/core/outing_open.h"
#include "platform/core/settings_store.h"
#include "tools/testsupport/scratch_dir.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"

namespace analysis::mainwindow::test {

class SessionFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto s = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(s.ok());
        store = std::move(*s);
        ASSERT_TRUE(testdata::DescriptorFileWriter().fillTo(1027).write(dir.path() / "CHANNEL.DSC").ok());
        session.SetupDirectory = dir.str();
    }

    /// Writes a data file of 3 s (three laps with the default beacons at 1 s and 2 s) logging
    /// channels 3 and 4.
    std::string writeOuting(const std::string& name, std::int16_t session = 1,
                            const std::vector<std::int32_t>& beacons = {1000, 2000}) {
        testdata::LoggerDataWriter w;
        w.channel(3, 3, 2, testdata::samplesI16(std::vector<int>(300, 7)))
            .channel(4, 3, 2, testdata::samplesI16(std::vector<int>(300, 9)))
            .tagId(3, "Oil Temp")
            .tagId(4, "Water Temp")
            .loggedTime(3000)
            .beacons(beacons)
            .edit([session](shared::CarConfig& h) { h.SessionNumber = session; });
        EXPECT_TRUE(w.write(dir.path() / name).ok());
        return dir.file(name);
    }

    /// Opens a file into a folder's slot; true when it opened.
    bool openInto(int folder, int slot, const std::string& path) {
        session.CurrentFolder = static_cast<std::int16_t>(folder);
        session.CurrentOuting = static_cast<std::int16_t>(slot);
        return core::OpenOutingFile(session, path, services).Opened;
    }

    core::OutingRecord& outing(int folder, int slot) {
        return session.Folders[static_cast<std::size_t>(folder)].Outings[static_cast<std::size_t>(slot)];
    }

    test_support::ScratchDir dir;
    std::unique_ptr<platform::SettingsStore> store;
    core::AnalysisSession session;
    core::OutingOpenServices services;
};

}  // namespace analysis::mainwindow::test
