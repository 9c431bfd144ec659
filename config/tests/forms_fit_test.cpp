// Every form of the configuration program and of the dialogs it shares with the analysis
// program, opened with the programs' font: no label, button, check box or frame title is cut,
// and no label shows a literal "&".

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "shared/ui/tests/channel_forms_fixture.h"
#include "shared/ui/channel_pickers.h"
#include "shared/ui/frmCalibration.h"
#include "shared/ui/frmChlColor.h"
#include "config/channels/ui/frmChlData.h"
#include "shared/ui/frmChlEdit.h"
#include "config/channels/ui/frmDigital.h"
#include "config/channels/ui/frmECUCal.h"
#include "shared/ui/frmFilters.h"
#include "config/channels/ui/frmFuelCal.h"
#include "shared/ui/frmImportCals.h"
#include "config/mainwindow/ui/frmCalTree.h"
#include "config/mainwindow/ui/frmCopyCals.h"
#include "config/mainwindow/ui/frmCopySetup.h"
#include "config/mainwindow/ui/frmGetPath.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "config/mainwindow/ui/frmSetPath.h"
#include "config/mainwindow/ui/frmSetup.h"
#include "config/mainwindow/ui/frmTrackData.h"
#include "shared/ui/frmAbout.h"
#include "shared/ui/frmAlert.h"
#include "shared/ui/frmChlExport.h"
#include "shared/ui/frmCreateCar.h"
#include "shared/ui/frmCurrentCar.h"
#include "shared/ui/frmDataIn.h"
#include "shared/ui/frmEditPalette.h"
#include "shared/ui/frmLCUPaths.h"
#include "shared/ui/frmLogin.h"
#include "shared/ui/frmMessage.h"
#include "shared/ui/frmNewConst.h"
#include "shared/ui/frmSetPassword.h"
#include "shared/ui/frmSplash.h"
#include "config/features/ui/frmAlarmEdit.h"
#include "config/features/ui/frmDisplay.h"
#include "config/features/ui/frmOscilloscope.h"
#include "config/features/ui/frmOutputs.h"
#include "config/features/ui/frmPower.h"
#include "config/features/ui/frmSteering.h"
#include "config/features/ui/frmTelltales.h"
#include "tools/testsupport/folder_settings.h"
#include "tools/testsupport/form_fit.h"

namespace config {
namespace {

using namespace channels::ui;
using namespace shared::ui;

// Checks a list of named form factories one at a time: each form is built, measured by the text
// fit helper, closed and destroyed before the next is built. The tests differ only in the state
// they prepare and the forms they list; the fixture supplies the car, channel table, record and
// context that the factories use. Factories capture that state by reference, so whatever a test
// prepares has to outlive its call to the checker. The last test also starts a real main window,
// because several of its forms are constructed on one.
struct Form {
    // Only a label for failure output, so it need not be a class name: "frmMessage with Cancel"
    // marks a second state of a form already listed. It is a bare pointer, which string literals
    // satisfy because they live as long as the program.
    const char* name;
    // Called inside the loop, not when the list is written, so a form sees the state left by the
    // forms before it. The concrete unique_ptr converts to one of QWidget, whose virtual
    // destructor destroys the whole form.
    std::function<std::unique_ptr<QWidget>()> make;
};

void expectFormsFit(const std::vector<Form>& forms) {
    for (const auto& form : forms) {
        // Also names the form on assertion failures raised while it is being built or measured,
        // not only on the expectation below.
        SCOPED_TRACE(form.name);
        std::unique_ptr<QWidget> widget = form.make();
        const QStringList faults = test_support::textFitFaults(*widget);
        // EXPECT, not ASSERT, so one run reports the faults of every listed form. Two faults print
        // as the form's name and a colon, then each fault on its own line, indented by two spaces.
        EXPECT_TRUE(faults.isEmpty()) << form.name << ":\n  " << faults.join("\n  ").toStdString();
        // Qt sends no close event when a widget is merely deleted, so this lets the form's own
        // close handling run while the object is still whole. The unique_ptr then deletes it at
        // the end of the iteration.
        widget->close();
    }
}

// Adds nothing to the shared fixture but gives these tests their own suite name. GoogleTest builds
// a new fixture for each test, so one test may give away a member without affecting the others.
struct ConfigFormsFit : shared::ui::test::ChannelForms {};

TEST_F(ConfigFormsFit, EveryChannelFormShowsItsTextsWhole) {
    WorkingCalibrations working{};
    CalibrationLibraryFile library(dir.str());
    // One empty name for each channel group; the array's size follows the group constant.
    std::array<std::string, shared::kChannelGroupCount> names{};
    // A copy, so that the filter form works on this local and not on the fixture's table.
    shared::ChannelDescriptor entry = table.Descriptors[0];
    expectFormsFit({
        {"frmChlAnalog", [&] { return std::make_unique<frmChlAnalog>(car); }},
        {"frmChannels", [&] { return std::make_unique<frmChannels>(car, 0); }},
        {"frmChlDefID", [&] { return std::make_unique<frmChlDefID>(table); }},
        {"frmGroupNames", [&] { return std::make_unique<frmGroupNames>(names, [] {}); }},
        {"frmCalibration", [&] { return std::make_unique<frmCalibration>(ctx, working, true, 0); }},
        {"frmChlColor", [&] { return std::make_unique<frmChlColor>(palette); }},
        {"frmChlData", [&] { return std::make_unique<frmChlData>(ctx); }},
        {"frmChlEdit", [&] { return std::make_unique<frmChlEdit>(ctx, 0); }},
        {"frmCalEdit", [&] { return std::make_unique<frmCalEdit>(ctx, 0); }},
        {"frmDigital", [&] { return std::make_unique<frmDigital>(ctx); }},
        {"frmSysSpeed", [&] { return std::make_unique<frmSysSpeed>(ctx); }},
        {"frmECUCal", [&] { return std::make_unique<frmECUCal>(ctx); }},
        {"frmExpCal", [&] { return std::make_unique<frmExpCal>(ctx); }},
        {"frmFilters", [&] { return std::make_unique<frmFilters>(entry); }},
        {"frmFuelCal", [&] { return std::make_unique<frmFuelCal>(ctx); }},
        {"frmImportCals", [&] { return std::make_unique<frmImportCals>(library); }},
    });
}

TEST_F(ConfigFormsFit, EveryDashScopeAlarmTelltalePowerAndOutputFormShowsItsTextsWhole) {
    using namespace features::ui;
    // Value-initialised, and declared outside the list so that it outlives the satellites form
    // built on it.
    features::DashFields fields{};
    expectFormsFit({
        {"frmDisplay", [&] { return std::make_unique<frmDisplay>(ctx); }},
        {"frmSteering", [&] { return std::make_unique<frmSteering>(ctx); }},
        {"frmBarGraph", [&] { return std::make_unique<frmBarGraph>(car, record.BarGraphs); }},
        {"frmSatellites", [&] { return std::make_unique<frmSatellites>(ctx, fields); }},
        {"frmOscilloscope", [&] { return std::make_unique<frmOscilloscope>(ctx); }},
        {"frmAlarmEdit", [&] { return std::make_unique<frmAlarmEdit>(ctx, record.Alarms[0]); }},
        {"frmTelltales", [&] { return std::make_unique<frmTelltales>(ctx); }},
        {"frmTellOn", [&] { return std::make_unique<frmTellOn>(ctx); }},
        {"frmOutputs", [&] { return std::make_unique<frmOutputs>(ctx); }},
        {"frmPower", [&] { return std::make_unique<frmPower>(ctx); }},
        {"frmPower4", [&] { return std::make_unique<frmPower4>(ctx); }},
    });
}

TEST_F(ConfigFormsFit, EveryMainWindowAndSharedFormShowsItsTextsWhole) {
    // Has to come before the store is moved into the main window, since the fixture's pointer is
    // null from then on.
    ASSERT_TRUE(test_support::giveEveryFolder(*store, dir));
    // Taken before the move, which hands over ownership but leaves the object at the same address.
    // It does not own the store, so the palette and path forms can use it only while the main
    // window keeps the store alive.
    platform::SettingsStore* settings = store.get();
    auto main = std::make_unique<frmMDIForm>(std::move(store));
    // Stops the test on failure, because the entries below build forms on this window and two of
    // them dereference its car tree.
    ASSERT_TRUE(main->start());
    BrowserPlacement placement{};
    std::string path = dir.str();
    shared::Palette colours = shared::DefaultPalette();
    expectFormsFit({
        {"frmCalTree", [&] { return std::make_unique<frmCalTree>(*main, placement); }},
        {"frmCopyCals", [&] { return std::make_unique<frmCopyCals>(*main); }},
        {"frmCopySetup", [&] { return std::make_unique<frmCopySetup>(*main); }},
        {"frmGetPath", [&] { return std::make_unique<frmGetPath>(dir.str()); }},
        {"frmSetPath", [&] { return std::make_unique<frmSetPath>(path); }},
        {"frmSetup", [&] { return std::make_unique<frmSetup>(*main); }},
        {"frmSplash",
         [&] { return std::make_unique<shared::ui::frmSplash>("Vantrel 2 - Config", "8.0.22"); }},
        {"frmTrackData", [&] { return std::make_unique<frmTrackData>(*main); }},
        {"frmAbout", [&] { return std::make_unique<shared::ui::frmAbout>("Vantrel 2 - Config", "8.0.22"); }},
        {"frmAlert", [&] { return std::make_unique<shared::ui::frmAlert>(); }},
        {"frmChlExport",
         [&] { return std::make_unique<shared::ui::frmChlExport>(std::vector<std::string>{"Oil Temp"}); }},
        {"frmCreateCar", [&] { return std::make_unique<shared::ui::frmCreateCar>(*main, *main->carTree()); }},
        {"frmCurrentCar",
         [&] { return std::make_unique<shared::ui::frmCurrentCar>(*main, *main->carTree()); }},
        {"frmDataIn", [&] { return std::make_unique<shared::ui::frmDataIn>(); }},
        {"frmEditPalette",
         [&] {
             // The callback returns the colour it is given, so the form gets an answer without any
             // dialog being opened.
             return std::make_unique<shared::ui::frmEditPalette>(colours, *settings,
                                                                 [](shared::ColorValue c) { return c; });
         }},
        {"frmLCUPaths",
         [&] {
             return std::make_unique<shared::ui::frmLCUPaths>(*settings, dir.str(),
                                                              [] { return std::string(); });
         }},
        {"frmLogin", [&] { return std::make_unique<shared::ui::frmLogin>(shared::LoginPasswords{}); }},
        {"frmMessage", [&] { return std::make_unique<shared::ui::frmMessage>(); }},
        {"frmMessage with Cancel",
         [&] {
             // Cancel is allowed before the form is handed back, because the checker measures the
             // widget as it receives it; the plain entry above covers the form without this call.
             // Returning the local moves it out, so ownership passes to the checker.
             auto progress = std::make_unique<shared::ui::frmMessage>();
             progress->allowCancel();
             return progress;
         }},
        {"frmNewConst", [&] { return std::make_unique<shared::ui::frmNewConst>("Wheelbase", "2.75"); }},
        {"frmSetPassword",
         [&] {
             return std::make_unique<shared::ui::frmSetPassword>(*main, shared::LoginPasswords{}, "key");
         }},
    });
    // The main window with its car tree (frmCfgTree).
    const QStringList faults = test_support::textFitFaults(*main);
    // The main window is checked outside the list because it must stay alive while the listed
    // forms use it. No trace label covers it here, so the message spells out its name.
    EXPECT_TRUE(faults.isEmpty()) << "frmMDIForm:\n  " << faults.join("\n  ").toStdString();
}

}  // namespace
}  // namespace config
