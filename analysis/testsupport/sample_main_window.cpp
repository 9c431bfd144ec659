/*
 * Builds the main window over a scratch settings database, brings it into the state a GUI test
 * needs and writes the small logger files such tests open. `SetUp` fills the home before any
 * window exists; a test then calls `makeMain` and `startMain`, in that order, and `TearDown`
 * closes and destroys the window. The other fixture methods go straight through `main`, so they
 * need `makeMain` first, and those that set what is shown write into slot 0 of the current folder.
 */
#include "analysis/testsupport/sample_main_window.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "analysis/core/reference_lap.h"
#include "analysis/plot/axis_channel.h"
#include "platform/core/settings_store.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testdata/logger_data_writer.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/held_tick.h"

namespace analysis::test {

void SampleMainWindow::SetUp() {
    test_support::guiApp();
    ASSERT_TRUE(sampledata::writeSampleInstall(home).ok());
    ::setenv("QUORVANE_HOME", home.c_str(), 1);
}

void SampleMainWindow::TearDown() {
    if (main) main->close();
    main.reset();  // while the test's own members it may reach are still there
}

std::unique_ptr<mainwindow::ui::frmMDIForm> makeMainWindow(const std::string& settingsPath) {
    auto store = platform::SettingsStore::open(settingsPath);
    EXPECT_TRUE(store.ok()) << settingsPath;
    // `EXPECT_TRUE` records the failure but runs on, so this return keeps a store that did not
    // open from being dereferenced.
    if (!store.ok()) return nullptr;
    auto main = std::make_unique<mainwindow::ui::frmMDIForm>(std::move(*store));
    EXPECT_TRUE(test_support::holdTick(*main));  // the test runs the tick
    return main;
}

void SampleMainWindow::makeMain() {
    main = makeMainWindow(m_scratch.file("settings.db"));
    ASSERT_NE(main, nullptr);
}

void SampleMainWindow::refreshAsTheTreeDoes() {
    // The lambda holds the fixture's `this`; the window that keeps it is destroyed in `TearDown`,
    // before the fixture.
    main->loadTreeData = [this] {
        core::ChooseReferenceLap(main->session().currentFolder());
        plot::GetTileCount(main->plotContext());
        plot::GetEventCount(main->plotContext());
        main->RedrawFolderWindows();
    };
}

// Every lap and channel of the outing is written, so nothing shown earlier stays on: `showOnly(2,
// {0, 3})` leaves lap 2 with channels 0 and 3 and makes 3 the axis channel. Other slots are left
// as they were.
void SampleMainWindow::showOnly(std::int16_t lap, std::initializer_list<std::int16_t> channels) {
    core::FolderRecord& folder = main->session().currentFolder();
    core::OutingRecord& outing = folder.Outings[0];
    for (std::size_t l = 0; l < outing.Laps.size(); ++l) {
        auto& record = outing.Laps[l];
        const bool thisLap = static_cast<std::int16_t>(l) == lap;
        record.Shown = thisLap ? core::kTrue : core::kFalse;
        for (std::size_t c = 0; c < record.Channels.size(); ++c) {
            const bool listed =
                std::find(channels.begin(), channels.end(), static_cast<std::int16_t>(c)) != channels.end();
            record.Channels[c].Shown = thisLap && listed ? core::kTrue : core::kFalse;
        }
    }
    outing.CurrentLap = lap;
    // An empty list has no last element to read; the axis channel then stays as it was.
    if (channels.size() > 0) folder.CurrentChannel = *(channels.end() - 1);
}

QAction* SampleMainWindow::menuEntry(const QString& menuCaption, const QString& caption) {
    for (QAction* a : main->menuBar()->actions()) {
        if (a->text() != menuCaption || !a->menu()) continue;
        // Emitted before the entries are read, so what a handler adds or renames on opening is
        // found.
        emit a->menu()->aboutToShow();
        for (QAction* entry : a->menu()->actions())
            if (entry->text() == caption) return entry;
    }
    return nullptr;
}

void SampleMainWindow::startMain() {
    ASSERT_TRUE(main->MDIForm_Load());
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
}

void SampleMainWindow::openLapWithDistance(double unitsPerMs) {
    const std::string path = writeThreeChannelOuting(m_scratch.file("TRACK.DAT"), 1);
    ASSERT_TRUE(main->OpenOutingFile(path));
    core::FolderRecord& folder = main->session().currentFolder();
    core::OutingRecord& outing = folder.Outings[0];
    for (auto& lap : outing.Laps) {
        lap.Shown = core::kFalse;
        lap.BeaconDistance = static_cast<float>(lap.BeaconTime * unitsPerMs);
        for (auto& c : lap.Channels) c.Shown = core::kFalse;
    }
    outing.Laps[1].Shown = core::kTrue;
    outing.Laps[1].Channels[1].Shown = core::kTrue;
    outing.CurrentLap = 1;
    folder.CurrentChannel = 1;
    outing.setSpecialChannel(core::ChannelType::Distance, 0);
    main->LoadTreeData();
    fillLapDistance(unitsPerMs);
    folder.TimeZoomRange = {0, 1000};
}

void SampleMainWindow::fillLapDistance(double unitsPerMs) {
    auto& lap = main->session().currentFolder().Outings[0].Laps[1];
    // Sample 0 falls on the lap's beacon, so it equals the `BeaconDistance` set above; at 0.05
    // units a millisecond, sample 100 is 1000 ms and 50 units further on.
    std::vector<float> samples(700);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>((lap.BeaconTime + i * 10.0) * unitsPerMs);
    lap.Channels[0].Samples = core::SampleArray(std::move(samples));
    lap.Channels[0].SamplesValid = core::kTrue;
}

std::string writeThreeChannelOuting(const std::filesystem::path& path, std::int16_t session) {
    testdata::LoggerDataWriter w;
    const char* names[] = {"RPM", "Speed", "System Speed"};
    for (int c = 0; c < 3; ++c) {
        // 800 samples at 10 ms fill the 8000 ms logged below. Each channel is a sawtooth of 200
        // samples scaled by its number plus one, so channel 2 peaks at 199 * 3 = 597, within 16
        // bits.
        std::vector<int> samples(800);
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int>(i % 200) * (c + 1);
        w.channel(static_cast<std::int16_t>(c), 3, 2, testdata::samplesI16(samples))
            .tagId(static_cast<std::size_t>(c), names[c]);
    }
    w.loggedTime(8000).beacons({1000, 2000, 2900, 4000, 5000}).edit([session](shared::CarConfig& h) {
        h.SessionNumber = session;
    });
    EXPECT_TRUE(w.write(path).ok());
    return path.string();
}

std::string writeDistanceOuting(const std::filesystem::path& path) {
    std::vector<float> speed(3000);
    std::vector<float> distance(3000);
    std::vector<float> rpm(3000);
    for (std::size_t i = 0; i < speed.size(); ++i) {
        speed[i] = 100.0f + 20.0f * std::sin(static_cast<float>(i) / 100.0f);
        // The distance runs on over the beacons instead of starting again: sample 1000, at 10 s,
        // reads 300 and sample 2000 reads 600.
        distance[i] = kDistanceOutingMetresPerSample * static_cast<float>(i);
        rpm[i] = 8000.0f + static_cast<float>(i % 500);
    }
    testdata::LoggerDataWriter w;
    w.converted()
        .channel(0, 3, 4, testdata::samplesF32(speed))
        .tagId(0, "Speed")
        .channel(1, 3, 4, testdata::samplesF32(distance))
        .tagId(1, "Distance")
        .channel(2, 3, 4, testdata::samplesF32(rpm))
        .tagId(2, "RPM")
        .loggedTime(30000)
        .beacons({10000, 20000});
    EXPECT_TRUE(w.write(path).ok());
    return path.string();
}

}  // namespace analysis::test
