#pragma once
// A session for the dialog tests: a private settings store and setup folder with a channel
// descriptor file, and small logger data files opened into outing slots as the program opens
// them, behind a folder host that counts the redraws it is asked for.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/core/outing_open.h"
#include "analysis/mainwindow/folder_host.h"
#include "platform/core/settings_store.h"
#include "tools/testdata/descriptor_file_writer.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::dialogs::test {

class FakeHost : public mainwindow::FolderHost {
public:
    core::AnalysisSession& session() override { return m_session; }
    platform::SettingsStore& settings() override { return *m_store; }
    mainwindow::FolderWindowRegistry& windows() override { return m_windows; }
    mainwindow::ActionTable& actions() override { return m_actions; }
    plot::PlotContext plotContext() override { return {m_session, m_globals, m_palette}; }
    void RedrawFolderWindows() override { ++redraws; }
    void MoveTimeCursor(std::int32_t) override {}
    void MoveDistanceCursor(float) override {}
    void LoadTreeData() override { ++treeLoads; }
    bool OpenOutingFile(const std::string& path) override {
        return core::OpenOutingFile(m_session, path, m_services).Opened;
    }

    int redraws = 0;
    int treeLoads = 0;
    core::AnalysisSession m_session;
    std::unique_ptr<platform::SettingsStore> m_store;
    core::OutingOpenServices m_services;
    mainwindow::FolderWindowRegistry m_windows;
    mainwindow::ActionTable m_actions{mainwindow::mainWindowRows()};
    plot::PlotGlobals m_globals;
    shared::Palette m_palette = shared::DefaultPalette();
};

class DialogFixture : public ::testing::Test {
protected:
    /// Descriptor indexes of the three analog channels.
    static constexpr std::size_t kOilTemp = 1027, kWaterTemp = 1028, kOilPressure = 1029;

    void SetUp() override {
        auto s = platform::SettingsStore::open(dir.file("settings.db"));
        ASSERT_TRUE(s.ok());
        host.m_store = std::move(*s);
        testdata::DescriptorFileWriter dsc;
        dsc.fillTo(1027);
        // Descriptors 1024..1026 belong to the calculated channels: the analog ones follow.
        dsc.descriptor({.name = "Oil Temp", .units = "C", .decimals = 2, .colourIndex = 3});
        dsc.descriptor({.name = "Water Temp", .units = "C", .decimals = 1, .colourIndex = 4});
        dsc.descriptor({.name = "Oil Pressure", .units = "bar", .decimals = 3});
        ASSERT_TRUE(dsc.write(dir.path() / "CHANNEL.DSC").ok());
        host.m_session.SetupDirectory = dir.str();
        ASSERT_TRUE(shared::ReadChannelDescriptors(dir.str(), host.m_session.Descriptors).ok());
    }

    /// A data file of three laps (beacons at 1 s and 2 s) logging analog channels 3, 4 and 5
    /// at 100 samples a second.
    std::string writeOuting(const std::string& name) {
        testdata::LoggerDataWriter w;
        std::vector<int> oil(300), water(300), pressure(300);
        for (int i = 0; i < 300; ++i) {
            oil[static_cast<std::size_t>(i)] = 100 + i;
            water[static_cast<std::size_t>(i)] = 200 + i;
            pressure[static_cast<std::size_t>(i)] = 300 - i;
        }
        w.channel(3, 3, 2, testdata::samplesI16(oil))
            .channel(4, 3, 2, testdata::samplesI16(water))
            .channel(5, 3, 2, testdata::samplesI16(pressure))
            .tagId(3, "Oil Temp")
            .tagId(4, "Water Temp")
            .tagId(5, "Oil Pressure")
            .loggedTime(3000)
            .beacons({1000, 2000});
        EXPECT_TRUE(w.write(dir.path() / name).ok());
        return dir.file(name);
    }

    /// Opens a file into a folder's slot and makes them current; true when it opened.
    bool openInto(int folder, int slot, const std::string& path) {
        host.m_session.CurrentFolder = static_cast<std::int16_t>(folder);
        host.m_session.CurrentOuting = static_cast<std::int16_t>(slot);
        host.m_session.Folders[static_cast<std::size_t>(folder)].InUse = core::kTrue;
        return host.OpenOutingFile(path);
    }

    core::OutingRecord& outing(int folder = 0, int slot = 0) {
        return host.m_session.Folders[static_cast<std::size_t>(folder)]
            .Outings[static_cast<std::size_t>(slot)];
    }

    test_support::ScratchDir dir;
    FakeHost host;
};

}  // namespace analysis::dialogs::test
