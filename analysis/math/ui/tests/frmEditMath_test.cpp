// A math channel defined in the editor, offscreen, and shown by the time graph for two laps.
#include "analysis/math/ui/frmEditMath.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "analysis/core/reference_lap.h"
#include "analysis/math/ui/frmNewMath.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/plot/channel_lookup.h"
#include "analysis/timegraph/ui/frmGraph.h"
#include "platform/core/cp1252.h"
#include "platform/ui/message_box.h"
#include "shared/palette.h"
#include "tools/sampledata/sample_install.h"
#include "tools/testsupport/gui_app.h"
#include "tools/testsupport/scratch_dir.h"

namespace analysis::math {
namespace {

// Answers the next modal "New Math Channel" dialog with a name.
void nameNextChannel(const QString& name) {
    QTimer::singleShot(0, [name] {
        auto* dialog = qobject_cast<ui::frmNewMath*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>("txtDataIn")->setText(name);
        QTest::mouseClick(dialog->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
}

template <typename T>
T* child(QObject* parent, const char* name) {
    T* found = parent->findChild<T*>(name);
    if (!found) throw std::runtime_error(std::string("no control ") + name);
    return found;
}

TEST(FrmEditMath, AChannelDefinedInTheEditorIsShownByTheTimeGraphForTwoLaps) {
    test_support::guiApp();
    test_support::ScratchDir scratch;
    ASSERT_TRUE(sampledata::writeSampleInstall(scratch.path()).ok());
    core::AnalysisSession session;
    session.SetupDirectory = (scratch.path() / "Setup").string();
    MathChannels math;
    (void)math.Load(session);
    core::OutingOpenServices services;
    services.Math = &math;
    ASSERT_TRUE(
        core::OpenOutingFile(session, (scratch.path() / "Data" / "SAMPLE01.DAT").string(), services).Opened);

    platform::ui::ScopedMessageHandler messages;
    {
        ui::frmEditMath editor(session, math);
        editor.show();
        EXPECT_EQ(child<QLabel>(&editor, "stbMath_2")->text(), "Name : None Defined");
        nameNextChannel("Double Speed");
        child<QAction>(&editor, "mnuDefineNew")->trigger();
        EXPECT_EQ(child<QLineEdit>(&editor, "txtChannel")->text(), "Double_Speed");
        child<QPlainTextEdit>(&editor, "txtMath")->setPlainText("speed*2");
        child<QAction>(&editor, "mnuSave")->trigger();
        EXPECT_TRUE(editor.Saved());
        EXPECT_FALSE(editor.isVisible());
    }
    EXPECT_TRUE(messages.requests().empty());
    ASSERT_EQ(math.Definitions.Records.size(), 1u);
    EXPECT_EQ(math.Definitions.Records[0].DefinitionLine, "Double_Speed[000] = Speed * 2");

    // What the main window does after the editor saved, then the folder shows the channel.
    EXPECT_TRUE(math.RecompileFolder(session).empty());
    core::FolderRecord& folder = session.Folders[0];
    core::OutingRecord& outing = folder.Outings[0];
    const std::int16_t speed = plot::FindChannel(outing, "Speed");
    ASSERT_GE(speed, 0);
    const auto doubled = static_cast<std::int16_t>(outing.LoggedChannelCount + 3);
    ASSERT_EQ(platform::fetchText(outing.Channels[static_cast<std::size_t>(doubled)].ChannelName),
              "Double_Speed");
    for (std::int16_t lap = 0; lap <= outing.LapCount; ++lap) {
        auto& record = outing.Laps[static_cast<std::size_t>(lap)];
        record.Shown = lap < 2 ? core::kTrue : core::kFalse;
        for (std::size_t c = 0; c < record.Channels.size(); ++c) {
            record.Channels[c].Shown =
                lap < 2 && static_cast<std::int16_t>(c) == doubled ? core::kTrue : core::kFalse;
        }
    }
    outing.CurrentLap = 1;
    folder.CurrentChannel = doubled;
    core::ChooseReferenceLap(folder);
    folder.TimeZoomRange = {0, static_cast<std::int32_t>(core::GetReferenceLapTime(folder))};
    plot::PlotGlobals globals;
    plot::PlotOptions options;
    const shared::Palette palette = shared::DefaultPalette();
    plot::PlotContext context{session, globals, options, palette};
    plot::GetTileCount(context);
    timegraph::frmGraph graph(context, timegraph::TimeGraphCalls{});
    graph.resize(900, 400);
    graph.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
    graph.DrawLineGraphs();
    EXPECT_TRUE(graph.windowTitle().contains("Double_Speed")) << graph.windowTitle().toStdString();
    for (std::int16_t lap = 0; lap < 2; ++lap) {
        SCOPED_TRACE(lap);
        const auto& math =
            outing.Laps[static_cast<std::size_t>(lap)].Channels[static_cast<std::size_t>(doubled)];
        const auto& logged =
            outing.Laps[static_cast<std::size_t>(lap)].Channels[static_cast<std::size_t>(speed)];
        ASSERT_EQ(math.SamplesValid, core::kTrue);
        ASSERT_GT(math.Samples.size(), 100u);
        ASSERT_GT(logged.Samples.size(), 100u);
        for (std::size_t i = 0; i < 100; ++i) ASSERT_EQ(math.Samples[i], logged.Samples[i] * 2) << i;
    }
    // One value row a lap for the math channel's trace.
    EXPECT_EQ(graph.graph().numerics().Rows.size(), 2u);
}

}  // namespace
}  // namespace analysis::math
