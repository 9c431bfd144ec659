// An outing loaded from a share whose server stopped answering after the load: every sample a
// window, an export or a lap rebuild reads comes from what the load read, so the window's thread
// answers with the outing's samples and makes no call that waits on the share.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <variant>
#include <vector>

#include <QTest>

#include "analysis/core/channel_caches.h"
#include "analysis/core/channel_data.h"
#include "analysis/core/outing_open.h"
#include "analysis/core/reference_lap.h"
#include "analysis/exports/reference_lap_export.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/testsupport/sample_main_window.h"
#include "analysis/timegraph/ui/frmGraph.h"
#include "analysis/timegraph/ui/graph_window.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/silent_share.h"
#include "tools/testsupport/silent_share_loop.h"

namespace analysis::mainwindow::ui {
namespace {

class OutingSamplesShareTest : public analysis::test::SampleMainWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SampleMainWindow::SetUp());
        ASSERT_NO_FATAL_FAILURE(makeMain());
        timegraph::registerTimeGraph(*main);
        // What the outing tree's refresh does before it redraws the folder's windows.
        main->loadTreeData = [this] {
            core::ChooseReferenceLap(folder());
            main->RedrawFolderWindows();
        };
        ASSERT_NO_FATAL_FAILURE(startMain());
    }
    core::FolderRecord& folder() { return main->session().currentFolder(); }
    core::OutingRecord& outing() { return folder().Outings[0]; }
    std::vector<float> samples(std::int16_t lap, std::int16_t channel) {
        const auto& record =
            outing().Laps[static_cast<std::size_t>(lap)].Channels[static_cast<std::size_t>(channel)];
        if (record.SamplesValid != core::kTrue) return {};
        return {record.Samples.view().begin(), record.Samples.view().end()};
    }
    std::vector<float> beaconDistances() {
        std::vector<float> d;
        for (const core::LapRecord& lap : outing().Laps) d.push_back(lap.BeaconDistance);
        return d;
    }

    platform::ui::ScopedMessageHandler messages;
};

TEST_F(OutingSamplesShareTest, AGraphAnExportAndALapRebuildReadTheOutingsSamplesWithoutWaitingOnItsShare) {
    const std::string path = analysis::test::writeDistanceOuting(m_scratch.file("RUN.DAT"));
    ASSERT_TRUE(main->OpenOutingFile(path));
    // Laps 0 and 1 of "Speed" and "RPM" in the time graph.
    for (std::size_t lap = 0; lap < outing().Laps.size(); ++lap) {
        auto& record = outing().Laps[lap];
        record.Shown = lap < 2 ? core::kTrue : core::kFalse;
        for (std::size_t c = 0; c < record.Channels.size(); ++c)
            record.Channels[c].Shown = lap < 2 && (c == 0 || c == 2) ? core::kTrue : core::kFalse;
    }
    outing().CurrentLap = 1;
    folder().CurrentChannel = 0;
    folder().TimeZoomRange = {0, 10000};
    ASSERT_TRUE(main->actions().trigger("mnuGraph"));
    auto* graph = dynamic_cast<timegraph::frmGraph*>(main->folderWindow(WindowKind::Graph));
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(graph));

    // What each reader gives while the share answers.
    const std::vector<float> speed = samples(1, 0);
    const std::vector<float> rpm = samples(0, 2);
    ASSERT_FALSE(speed.empty());
    ASSERT_FALSE(rpm.empty());
    const auto reference = exports::ReferenceLapText(folder(), 0);
    ASSERT_TRUE(reference.ok());
    const std::vector<float> distances = beaconDistances();

    // The share of the file stops answering.
    auto made = test_support::SilentShare::mount(path, std::chrono::seconds(10));
    if (auto* why = std::get_if<std::string>(&made)) GTEST_SKIP() << "no silent share here: " << *why;
    const auto share = std::move(std::get<0>(made));

    core::ClearAllChannelCaches(folder());
    const auto redraws = graph->graph().fullRedraws();
    main->RedrawFolderWindows();
    EXPECT_GT(graph->graph().fullRedraws(), redraws);
    EXPECT_EQ(samples(1, 0), speed) << "the graph's redraw";
    EXPECT_EQ(samples(0, 2), rpm) << "the graph's redraw";

    core::ClearAllChannelCaches(folder());
    const auto exported = exports::ReferenceLapText(folder(), 0);
    ASSERT_TRUE(exported.ok()) << exported.message();
    EXPECT_EQ(*exported, *reference) << "the reference lap export";

    for (core::LapRecord& lap : outing().Laps) lap.BeaconDistance = -1.0f;
    core::ReadBeaconDistances(outing(), main->session().Track, folder().TrackCorrectionPercent);
    EXPECT_EQ(beaconDistances(), distances) << "the distances at the beacons of a lap rebuild";

    EXPECT_TRUE(messages.requests().empty());
    EXPECT_TRUE(test_support::timerFiresWhileSilent(*share)) << "a read waited on the share";
}

}  // namespace
}  // namespace analysis::mainwindow::ui
