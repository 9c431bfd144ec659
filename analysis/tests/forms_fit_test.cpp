// Every form of the analysis program, opened on a small outing with the programs' font: no
// label, button, check box or frame title is cut, and no label shows a literal "&".

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "analysis/dash/ui/frmBitIndicator.h"
#include "analysis/dash/ui/frmBitSetup.h"
#include "analysis/dash/ui/frmDataDisplay.h"
#include "analysis/dash/ui/frmVirtualDash.h"
#include "analysis/dialogs/tests/dialog_fixture.h"
#include "analysis/dialogs/ui/calibration_editors.h"
#include "analysis/dialogs/ui/frmCalOffset.h"
#include "analysis/dialogs/ui/frmChannels.h"
#include "analysis/dialogs/ui/frmChlColor.h"
#include "analysis/dialogs/ui/frmChlData.h"
#include "analysis/dialogs/ui/frmChlEdit.h"
#include "analysis/dialogs/ui/frmChlProperties.h"
#include "analysis/dialogs/ui/frmChlSelect.h"
#include "analysis/dialogs/ui/frmComments.h"
#include "analysis/dialogs/ui/frmEventEdit.h"
#include "analysis/dialogs/ui/frmFileLoad.h"
#include "analysis/dialogs/ui/frmFilters.h"
#include "analysis/dialogs/ui/frmInsertLap.h"
#include "analysis/dialogs/ui/frmLapSelect.h"
#include "analysis/dialogs/ui/frmScaleEdit.h"
#include "analysis/dialogs/ui/frmScaleRemove.h"
#include "analysis/dialogs/ui/frmSubset.h"
#include "analysis/distance/ui/frmDistance.h"
#include "analysis/histogram/ui/frmChlParameters.h"
#include "analysis/histogram/ui/frmEditBands.h"
#include "analysis/histogram/ui/frmHistoScale.h"
#include "analysis/laps/ui/frmInsertBeacon.h"
#include "analysis/laps/ui/frmInsertDistance.h"
#include "analysis/logbook/ui/frmLogbook.h"
#include "analysis/mainwindow/ui/frmDatumFile.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/mainwindow/ui/frmMemory.h"
#include "analysis/mainwindow/ui/frmOptions.h"
#include "analysis/mainwindow/ui/frmProperties.h"
#include "analysis/mainwindow/ui/frmSaveMacro.h"
#include "analysis/math/math_engine.h"
#include "analysis/math/ui/frmChlMath.h"
#include "analysis/math/ui/frmConstants.h"
#include "analysis/math/ui/frmEditMath.h"
#include "analysis/math/ui/frmMathScales.h"
#include "analysis/math/ui/frmNewMath.h"
#include "analysis/setupsheet/ui/frmSetup.h"
#include "analysis/timegraph/ui/frmGraph.h"
#include "analysis/track/ui/frmTrackData.h"
#include "analysis/track/ui/frmTrackNew.h"
#include "analysis/track/ui/frmTrackSplits.h"
#include "analysis/tree/ui/frmChlTree.h"
#include "analysis/xy3d/ui/frmChlXYAxis.h"
#include "platform/ui/message_box.h"
#include "tools/testsupport/form_fit.h"
#include "tools/testsupport/gui_app.h"

namespace analysis {
namespace {

using namespace dialogs::ui;

// Shared setup for the form check. It opens one outing through DialogFixture and lengthens the
// session's group names before any form exists, so a form that reads those names while it is built
// gets the long ones. The factories in the test read the same host and session, and a change made
// to them lasts for the rest of the test.
struct AnalysisFormsFit : dialogs::test::DialogFixture {
    void SetUp() override {
        // Qt needs its application object before the first widget is constructed, so this comes
        // ahead of the base setup and of every form.
        test_support::guiApp();
        DialogFixture::SetUp();
        // A failure here returns from SetUp at once, and googletest then skips the test body, so
        // no form is opened on a session without its outing.
        ASSERT_TRUE(openInto(0, 0, writeOuting("outing.dat")));
        // Group names as long as a user gives them.
        for (auto& name : host.m_session.Descriptors.GroupNames) name = "Suspension 2";
    }
    // Asks the host again on each call, so a factory gets the context as it stands when its form
    // is built, not as it stood when the table was filled.
    plot::PlotContext context() { return host.plotContext(); }
};

// One test walks a table of named factories, builds each form in turn, measures its texts and
// closes it. To cover another form, add an entry; an entry's place matters when its factory
// changes shared state.
TEST_F(AnalysisFormsFit, EveryFormShowsItsTextsWhole) {
    // The locals from here down are captured by reference and shared between entries: groups goes
    // to frmChlSelect, frmChlGroups and frmSubset, math to frmConstants and frmEditMath, working
    // to frmChlMath and frmNewMath. They are declared ahead of the table and outlive every form,
    // because each form is destroyed within its own pass of the loop.
    mainwindow::ChannelGroupTable groups;
    math::MathChannels math;
    std::vector<math::MathDefinition> working;
    // A named string, because frmFileLoad's context holds a pointer to it and a temporary would be
    // gone before the form could read it.
    std::string dataFolder = dir.str();
    track::TrackDataValues trackData{-1, 4.5f, "Dry", "Sample Circuit"};
    const core::OutingRecord& current = outing();
    // A second store, apart from host.m_store, because frmMDIForm takes it over by move. That
    // factory can therefore run only once per test. The check on the next line must come first, as
    // the factory dereferences the result without testing it.
    auto storeOrNull = platform::SettingsStore::open(dir.file("main.db"));
    ASSERT_TRUE(storeOrNull.ok());
    // Filling the table builds no form; each lambda runs only when the loop calls make. Every
    // factory uses make_unique, so the pointer it hands back is never null, and std::function
    // converts it to a QWidget pointer.
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } forms[] = {
        {"frmCalOffset", [&] { return std::make_unique<frmCalOffset>(host); }},
        {"frmChannels", [&] { return std::make_unique<frmChannels>(host.m_session, "Channels"); }},
        {"frmChlXYAxis",
         [&] { return std::make_unique<xy3d::ui::frmChlXYAxis>(host.m_session, "Select Channel"); }},
        {"frmChlColor", [&] { return std::make_unique<frmChlColor>(context(), true); }},
        {"frmChlParameters",
         [&] {
             return std::make_unique<histogram::frmChlParameters>(plot::ParameterRange{-1250, 12000},
                                                                  host.m_session.Options);
         }},
        {"frmEditBands", [&] { return std::make_unique<histogram::frmEditBands>(host.m_session, nullptr); }},
        {"frmHistoScale", [&] { return std::make_unique<histogram::frmHistoScale>(100.0f, 0); }},
        {"frmChlData", [&] { return std::make_unique<frmChlData>(host, 3, ChannelTableServices{}); }},
        {"frmChlEdit", [&] { return std::make_unique<frmChlEdit>(context(), 0, 3); }},
        {"frmChlProperties", [&] { return std::make_unique<frmChlProperties>(host); }},
        {"frmChlSelect", [&] { return std::make_unique<frmChlSelect>(host, groups, "Select Channels"); }},
        {"frmChlGroups", [&] { return std::make_unique<frmChlGroups>(groups); }},
        {"frmComments", [&] { return std::make_unique<frmComments>(host); }},
        {"frmEditExpCal", [&] { return std::make_unique<frmEditExpCal>(current); }},
        {"frmEditECUCal", [&] { return std::make_unique<frmEditECUCal>(current); }},
        {"frmEventEdit",
         [&] {
             auto form = std::make_unique<frmEventEdit>(context(), 0);
             // Runs before the form is handed over, so the texts measured are those present after
             // EditChannel, not those left by the constructor alone. The scale and FFT editors
             // below are prepared the same way.
             form->EditChannel();
             return form;
         }},
        {"frmFileLoad",
         [&] {
             FileLoadContext load;
             // Both pointers in the context refer to objects that outlive this lambda, while the
             // context itself ends with it.
             load.Session = &host.m_session;
             load.DataFolder = &dataFolder;
             return std::make_unique<frmFileLoad>(load, "Open Outing");
         }},
        {"frmFilters", [&] { return std::make_unique<frmFilters>(host.m_session, 0); }},
        {"frmInsertLap", [&] { return std::make_unique<frmInsertLap>(1500.0f); }},
        {"frmLapSelect", [&] { return std::make_unique<frmLapSelect>(context(), "Select Laps"); }},
        {"frmScaleEdit",
         [&] {
             auto form = std::make_unique<frmScaleEdit>(context(), 0);
             form->EditChannel();
             return form;
         }},
        {"frmFFTEdit",
         [&] {
             auto form = std::make_unique<frmFFTEdit>(context(), 0);
             form->EditChannel();
             return form;
         }},
        {"frmScaleRemove", [&] { return std::make_unique<frmScaleRemove>(host.m_session); }},
        {"frmSubset",
         [&] { return std::make_unique<frmSubset>(host, groups, std::vector<std::string>{dir.str()}); }},
        {"frmInsertBeacon", [&] { return std::make_unique<laps::ui::frmInsertBeacon>(host.m_session); }},
        {"frmInsertDistance",
         [&] { return std::make_unique<laps::ui::frmInsertDistance>(2000, [](float d) { return d; }); }},
        {"frmLogbook", [&] { return std::make_unique<logbook::ui::frmLogbook>(host); }},
        {"frmTrackSplits", [&] { return std::make_unique<track::ui::frmTrackSplits>(host.m_session); }},
        {"frmDatumFile",
         [&] { return std::make_unique<mainwindow::ui::frmDatumFile>(host.m_session.Folders[0]); }},
        {"frmMemory",
         [&] {
             // When there are no rows to report, value_or supplies an empty vector and the form is
             // still opened and measured, only without rows.
             return std::make_unique<mainwindow::ui::frmMemory>(
                 mainwindow::CurrentOutingMemoryRows(host.m_session)
                     .value_or(std::vector<mainwindow::MemoryReportRow>{}));
         }},
        {"frmOptions", [&] { return std::make_unique<mainwindow::ui::frmOptions>(host.m_session); }},
        {"frmProperties",
         [&] {
             return std::make_unique<mainwindow::ui::frmProperties>(host.m_session, dir.file("outing.dat"),
                                                                    plot::LapDisplay{});
         }},
        {"frmSaveMacro",
         [&] { return std::make_unique<mainwindow::ui::frmSaveMacro>(*host.m_store, host.m_session); }},
        {"frmChlMath", [&] { return std::make_unique<math::ui::frmChlMath>(working); }},
        {"frmConstants", [&] { return std::make_unique<math::ui::frmConstants>(host.m_session, math); }},
        {"frmEditMath", [&] { return std::make_unique<math::ui::frmEditMath>(host.m_session, math); }},
        {"frmMathScales",
         [&] {
             // The last argument maps each channel number to itself: 3 gives 3.
             return std::make_unique<math::ui::frmMathScales>("Math 1", dir.str(), host.m_session.Descriptors,
                                                              host.m_palette,
                                                              [](std::int16_t c) { return c; });
         }},
        {"frmNewMath", [&] { return std::make_unique<math::ui::frmNewMath>(1, working); }},
        {"frmSetup", [&] { return std::make_unique<setupsheet::ui::frmSetup>(current, 0.0); }},
        {"frmGraph",
         [&] { return std::make_unique<timegraph::frmGraph>(context(), timegraph::TimeGraphCalls{}); }},
        {"frmDistance",
         [&] {
             // The fixture's outing logs no distance; the window would say so in a message box.
             distance::DistanceGraphCalls calls;
             calls.noDistanceData = [] {};
             return std::make_unique<distance::frmDistance>(context(), std::move(calls));
         }},
        {"frmTrackData",
         [&] {
             return std::make_unique<track::ui::frmTrackData>(trackData, host.m_session.Folders[0], false);
         }},
        {"frmTrackNew",
         [&] {
             // The outing logs no lateral G: the build at opening says so in a message box.
             const platform::ui::ScopedMessageHandler boxes;
             // The handler above lasts until this lambda returns, so it covers boxes raised while
             // the form is constructed but none raised later, during measuring or closing.
             return std::make_unique<track::ui::frmTrackNew>(host.m_session, *host.m_store, dir.str());
         }},
        {"frmChlTree",
         [&] { return std::make_unique<tree::ui::frmChlTree>(context(), tree::TreeServices{}); }},
        {"frmBitIndicator",
         [&] {
             // Labels as long as the settings hold.
             for (auto& bit : host.m_session.Folders[0].Options.Indicators) bit.Name = "Traction Control";
             return std::make_unique<dash::frmBitIndicator>(host.m_session, dash::BitIndicatorCalls{});
         }},
        {"frmBitSetup",
         [&] {
             // Reads the options whose indicators the frmBitIndicator entry has just renamed, as
             // does frmBitEdit below. Moved above that entry, both would be measured with the
             // earlier names.
             return std::make_unique<dash::frmBitSetup>(host.m_session.Folders[0].Options, nullptr, nullptr);
         }},
        {"frmBitEdit",
         [&] {
             return std::make_unique<dash::frmBitEdit>(host.m_session.Folders[0].Options.Indicators[0],
                                                       nullptr);
         }},
        {"frmDataDisplay", [&] { return std::make_unique<dash::frmDataDisplay>(context()); }},
        {"frmVirtualDash", [&] { return std::make_unique<dash::frmVirtualDash>(host.m_session); }},
        {"frmMDIForm", [&] { return std::make_unique<mainwindow::ui::frmMDIForm>(std::move(*storeOrNull)); }},
    };
    for (const auto& form : forms) {
        // Adds the form's name to any googletest failure raised during this pass, including one
        // from inside a helper.
        SCOPED_TRACE(form.name);
        std::unique_ptr<QWidget> widget = form.make();
        const QStringList faults = test_support::textFitFaults(*widget);
        // EXPECT rather than ASSERT, so one faulty form doesn't hide those after it. Two faults
        // "a" and "b" in frmSetup print its name and a colon, then each fault on its own line,
        // indented by two spaces.
        EXPECT_TRUE(faults.isEmpty()) << form.name << ":\n  " << faults.join("\n  ").toStdString();
        // Deleting a widget sends no close event, so close() is called to run the form's own
        // closing code. Its result is ignored: a form that refuses to close is still deleted when
        // the pointer goes out of scope.
        widget->close();
    }
}

}  // namespace
}  // namespace analysis
