// The "&Zoom" menu's commands and the toolbar's zoom buttons, each acting on the window of the
// graph the mouse last moved over (the plot services decide by the window type) and ending with
// the redraw of the current folder's windows; Entire Outing; the axis pop-up's channel steps and
// the redraw of the axis labels that follows every step; and
// "&Insert Beacon", which splits the current lap at the graph cursor.

#include "analysis/mainwindow/options_io.h"
#include "analysis/mainwindow/settings_words.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/plot/axis_channel.h"
#include "analysis/plot/beacon_insertion.h"
#include "analysis/plot/entire_outing.h"
#include "analysis/plot/zoom.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "platform/ui/user_set_values.h"
#include "shared/ui/form_util.h"

namespace analysis::mainwindow::ui {

void frmMDIForm::bindZoomCommands() {
    using Command = void (*)(const plot::PlotContext&, const plot::FolderRedraw&);
    struct ZoomRow {
        const char* Name;
        Command Run;
    };
    static constexpr ZoomRow kRows[] = {
        {"mnuUndoLast", plot::UndoLastZoom},
        {"mnuScrollGraph(0)", plot::ScrollGraphLeft},
        {"mnuScrollGraph(1)", plot::ScrollGraphRight},
        {"mnuZoomGraph(0)", plot::ZoomGraphIn},
        {"mnuZoomGraph(1)", plot::ZoomGraphOut},
        {"mnuZoomGraph(2)", plot::ZoomGraphAll},
        {"mnuZoomGraph(3)", plot::ZoomGraphToCursor},
        {"mnuGoto(0)", plot::GotoLapStart},
        {"mnuGoto(1)", plot::GotoLapEnd},
        {"Toolbar1(13)", plot::ZoomGraphIn},
        {"Toolbar1(14)", plot::ZoomGraphOut},
        {"Toolbar1(15)", plot::ZoomGraphAll},
    };
    m_actions.bind("mnuEntireOuting", [this] { ToggleEntireOuting(); });
    m_actions.bind("Toolbar1(16)", [this] { ToggleEntireOuting(); });
    // The axis pop-up's channel steps: the next (previous) shown trace's channel becomes current.
    m_actions.bind("mnuAxisChannel(0)", [this] { plot::NextAxisChannel(plotContext(), axisStepCalls()); });
    m_actions.bind("mnuAxisChannel(1)",
                   [this] { plot::PreviousAxisChannel(plotContext(), axisStepCalls()); });
    m_actions.bind("mnuInsertBeacon", [this] { mnuInsertBeacon_Click(); });
    for (const ZoomRow& row : kRows) {
        m_actions.bind(row.Name,
                       [this, run = row.Run] { run(plotContext(), [this] { RedrawFolderWindows(); }); });
    }
}

plot::AxisStepCalls frmMDIForm::axisStepCalls() {
    plot::AxisStepCalls calls;
    calls.redrawAxisLabels = [this] { RedrawAxisLabels(); };
    calls.showCurrentNode = [this] {
        if (showCurrentNode) showCurrentNode();
    };
    return calls;
}

void frmMDIForm::RedrawAxisLabels() {
    if (!m_windows.isShown(m_session.CurrentFolder)) return;
    for (WindowKind k : kAxisLabelOrder) {
        if (!m_windows.isOpen(k)) continue;
        if (auto* window = dynamic_cast<FolderWindow*>(folderWindow(k))) window->RedrawAxisLabels();
    }
}

void frmMDIForm::mnuInsertBeacon_Click() {
    using platform::ui::Buttons;
    using platform::ui::Icon;
    using shared::ui::qs;
    ReentryGuard::Scope busy(m_guard);
    plot::BeaconInsertionCalls calls;
    calls.ask = [](const std::string& title, const std::string& text) {
        return platform::ui::msgBox(qs(text), Buttons::YesNo, Icon::Question, qs(title)) ==
               platform::ui::Answer::Yes;
    };
    calls.show = [](const std::string& title, const std::string& text) {
        platform::ui::msgBox(qs(text), Buttons::OkOnly, Icon::Exclamation, qs(title));
    };
    calls.replace = [](const std::string& title, const platform::Error& changed) {
        return platform::ui::askToReplace(changed, "the beacons of this outing", qs(title)).has_value();
    };
    calls.loadTreeData = [this] { LoadTreeData(); };
    plot::InsertBeaconAtCursor(plotContext(), m_session.ProcessBeacon, calls);
}

void frmMDIForm::ToggleEntireOuting() {
    const int n = m_session.CurrentFolder;
    const auto values = [this, n] { return folderSettingsValues(n, folderSettingsOf(m_session.Folders[n])); };
    platform::ui::UserSetValues saved(*m_settings, values(), analysisSettingsWords());
    plot::EntireOutingCalls calls;
    calls.loadTreeData = [this] { LoadTreeData(); };
    calls.checkMenu = [this](bool checked) { m_actions.setChecked("mnuEntireOuting", checked); };
    plot::ToggleEntireOuting(plotContext(), m_session.currentFolder().Options.GroupLaps, calls);
    // The laps shown are saved at the click; No to another program's choice of them leaves the
    // file as it holds them, and this window's view as the user switched it.
    (void)saved.save(values(), "the laps shown here", "Entire Outing");
}

}  // namespace analysis::mainwindow::ui
