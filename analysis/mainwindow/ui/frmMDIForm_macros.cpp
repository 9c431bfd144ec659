// The window macros' commands of the main window: Window > "&Save Macro", View > "M&acro
// Toolbar", and the "&Groups" entries that show a channel group in the current lap.

#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/mainwindow/ui/frmMacro.h"
#include "analysis/mainwindow/ui/frmSaveMacro.h"
#include "analysis/mainwindow/window_macros.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"
#include "analysis/core/outing_open.h"

namespace analysis::mainwindow::ui {

using shared::ui::qs;

void frmMDIForm::bindMacroCommands() {
    m_actions.bind("mnuSaveState", [this] { mnuSaveState_Click(); });
    m_actions.bind("mnuMacroToolbar", [this] {
        if (!m_actions.isChecked("mnuMacroToolbar")) return showMacroToolbar();
        if (m_macroToolbar) m_macroToolbar->close();
    });
    for (int i = 0; i < static_cast<int>(kGroupMenuEntries); ++i)
        m_actions.bind("mnuChlMacro(" + std::to_string(i) + ")", [this, i] { mnuChlMacro_Click(i); });
}

frmMacro* frmMDIForm::macroToolbar() const { return m_macroToolbar; }

void frmMDIForm::showMacroToolbar() {
    // A closed toolbar is on its way out; a new one loads from the layout.
    if (!m_macroToolbar || !m_macroToolbar->isVisible()) m_macroToolbar = new frmMacro(*this);
    m_macroToolbar->show();
}

void frmMDIForm::mnuSaveState_Click() {
    ReentryGuard::Scope busy(m_guard);
    frmSaveMacro dialog(*m_settings, m_session, this);
    dialog.followWith(&m_follow);
    if (dialog.exec() != QDialog::Accepted) return;
    const int number = m_session.PopupChoice;
    const auto& outing = m_session.currentFolder().Outings[static_cast<std::size_t>(m_session.CurrentOuting)];
    if (!SaveMacro(*m_settings, number, dialog.macroText(), m_windows, outing)) {
        platform::ui::msgBox(kSaveMacroErrorText, platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, kSaveMacroTitle);
        return;
    }
    if (m_macroToolbar) m_macroToolbar->setButtonTip(number, qs(dialog.macroText()));
}

void frmMDIForm::mnuChlMacro_Click(int index) {
    switch (ApplyChannelGroup(m_session, m_groups, index)) {
    case GroupApplied::NoOutingLoaded: return refuse(core::kNoOutingLoadedText, kChannelMacroTitle);
    case GroupApplied::NoChannelFound: return;
    case GroupApplied::Shown: LoadTreeData(); return;
    }
}

}  // namespace analysis::mainwindow::ui
