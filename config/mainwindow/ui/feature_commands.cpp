// The main window's logger feature commands: the dash setups, the oscilloscope, the tell-tales,
// the power options and the auxiliary outputs.
#include "config/features/power_options.h"
#include "config/features/ui/frmDisplay.h"
#include "config/features/ui/frmOscilloscope.h"
#include "config/features/ui/frmOutputs.h"
#include "config/features/ui/frmPower.h"
#include "config/features/ui/frmSteering.h"
#include "config/features/ui/frmTelltales.h"
#include "config/mainwindow/ui/frmMDIForm.h"
#include "platform/ui/message_box.h"

namespace config {

namespace fui = features::ui;

// Opens the dash window first and records the kind as the default afterwards, so the hardware copy
// below includes changes made while the window was open.
void frmMDIForm::DashSetup(int kind) {
    if (!m_session.Cars.carLoaded()) {
        platform::ui::msgBox("No Config File Loaded", platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Display");
        return;
    }
    showDash(kind);
    HardwareSettings set = m_session.Hardware;
    set.DefaultDash = static_cast<std::int16_t>(kind);
    // The session takes the new default only if keepHardware succeeds; otherwise it keeps the old
    // value.
    if (keepHardware(set)) m_session.Hardware.DefaultDash = set.DefaultDash;
}

// Kind 0 opens frmDisplay and any other value opens frmSteering.
void frmMDIForm::showDash(int kind) {
    auto ctx = channelContext();
    if (kind == 0) {
        fui::frmDisplay window(ctx, this);
        runDialog(window);
        return;
    }
    fui::frmSteering window(ctx, this);
    window.showAbout = [this] { About(); };
    window.showAlarms = [this] { m_actions.trigger("mnuAlarms"); };
    // The callbacks refer to the local window, so they are valid only until this method returns.
    // With no editShiftLamps set, the request does nothing.
    window.showShiftLamps = [this, &window](fui::ShiftLampTable& thresholds) {
        if (editShiftLamps) editShiftLamps(thresholds, &window);
    };
    runDialog(window);
}

void frmMDIForm::RememberedDash() { showDash(m_session.Hardware.DefaultDash); }

// Unlike RememberedDash, this maps every stored value except 1 to 0: a stored 2 opens frmDisplay
// here but frmSteering there.
void frmMDIForm::TreeDash() { showDash(m_session.Hardware.DefaultDash == 1 ? 1 : 0); }

void frmMDIForm::Oscilloscope() {
    auto ctx = channelContext();
    fui::frmOscilloscope window(ctx, this);
    runDialog(window);
}

void frmMDIForm::Telltales() {
    auto ctx = channelContext();
    fui::frmTelltales window(ctx, this);
    // Returns false when no editor is set; otherwise the editor works on the window's own entry
    // and its result is passed on.
    window.editEntry = [this, &ctx, &window](int index) {
        return editTelltale && editTelltale(ctx, window.telltale(index), &window);
    };
    runDialog(window);
}

void frmMDIForm::OpenPowerWindow() {
    auto ctx = channelContext();
    // The hardware level decides which of two separate window classes edits the power options.
    if (features::usesExcitationMasks(m_session.Hardware.Level)) {
        fui::frmPower4 window(ctx, this);
        runDialog(window);
    } else {
        fui::frmPower window(ctx, this);
        runDialog(window);
    }
}

void frmMDIForm::AuxOutputs() {
    auto ctx = channelContext();
    fui::frmOutputs window(ctx, this);
    // Same arrangement as in Telltales: an unset editOutput counts as no edit.
    window.editEntry = [this, &ctx, &window](int index) {
        return editOutput && editOutput(ctx, window.output(index), &window);
    };
    runDialog(window);
}

}  // namespace config
