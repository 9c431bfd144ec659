#include "analysis/analysis_program.h"

#include <QObject>

#include "analysis/dash/ui/dash_windows.h"
#include "analysis/dialogs/ui/dialog_commands.h"
#include "analysis/distance/ui/distance_window.h"
#include "analysis/exports/ui/export_commands.h"
#include "analysis/histogram/ui/histogram_window.h"
#include "analysis/laps/ui/lap_commands.h"
#include "analysis/logbook/ui/logbook_window.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "analysis/mainwindow/ui/frmPopupMenus.h"
#include "analysis/mainwindow/ui/version_text.h"
#include "analysis/print/graphs/ui/graph_printouts.h"
#include "analysis/print/maps/ui/map_printouts.h"
#include "analysis/print/graphs/ui/distance_xy_print_entries.h"
#include "analysis/math/ui/math_windows.h"
#include "analysis/print/charts/ui/chart_printouts.h"
#include "analysis/reports/ui/report_commands.h"
#include "analysis/setupsheet/ui/setup_sheet_command.h"
#include "analysis/spectrum/ui/frequency_window.h"
#include "analysis/timegraph/ui/graph_window.h"
#include "analysis/track/ui/track_builder_commands.h"
#include "analysis/track/ui/track_windows.h"
#include "analysis/tree/ui/frmChlTree.h"
#include "analysis/tree/ui/tree_window.h"
#include "analysis/xy3d/ui/xy_window.h"
#include "analysis/xy3d/plot3d/ui/plot3d_window.h"
#include "analysis/mainwindow/settings_values.h"
#include "platform/core/cp1252.h"
#include "platform/ui/termination_watch.h"
#include "shared/ui/frmSplash.h"

namespace analysis {

AnalysisProgram::AnalysisProgram(std::unique_ptr<platform::SettingsStore> settings)
    : m_main(std::make_unique<mainwindow::ui::frmMDIForm>(std::move(settings))) {
    math::ui::registerMathChannels(*m_main, m_math);
    timegraph::registerTimeGraph(*m_main);
    distance::registerDistanceGraph(*m_main);
    spectrum::registerFrequencyWindow(*m_main);
    histogram::registerHistogramWindow(*m_main, [main = m_main.get()]() -> mainwindow::ui::frmPopupMenus& {
        return mainwindow::ui::PopupMenus(*main);
    });
    dialogs::ui::registerChannelDialogs(*m_main);
    exports::ui::registerExports(*m_main);
    auto* tree = tree::ui::registerOutingTree(*m_main);
    tree->tree().services().RefreshLogbook = logbook::ui::registerLogbook(*m_main);
    laps::ui::registerLapDialogs(*m_main);
    setupsheet::ui::registerSetupSheet(*m_main);
    track::ui::registerTrackBuilder(*m_main);
    reports::ui::registerReports(*m_main, track::ui::registerTrackWindows(*m_main));
    xy3d::ui::registerXYPlot(*m_main);
    plot3d::registerPlot3DWindow(*m_main);
    dash::registerDashWindows(*m_main);
    print::graphs::registerGraphPrintouts(*m_main);
    print::maps::registerMapPrintouts(*m_main);
    print::graphs::registerDistanceXYPrintouts(*m_main);
    print::charts::registerChartPrintouts(*m_main);
}

AnalysisProgram::~AnalysisProgram() = default;

bool AnalysisProgram::start(platform::ui::TerminationWatch& watch) {
    if (watch.requested()) return false;
    // Until the start-up has finished, a termination request closes the window at once: the
    // close writes back nothing then, and the start-up stops at its next step.
    bool started = false;
    const QMetaObject::Connection stopStartUp = QObject::connect(
        &watch, &platform::ui::TerminationWatch::terminationRequested, m_main.get(), [this, &started] {
            if (!started) m_main->close();
        });
    shared::ui::frmSplash splash(mainwindow::ui::kProgramTitle,
                                 std::string(platform::trimRight(mainwindow::ui::VersionText())));
    const bool loaded = splash.showFor() && m_main->MDIForm_Load() && !watch.requested();
    started = true;
    QObject::disconnect(stopStartUp);
    // Nobody is there to answer a question once a termination request came: the close it makes
    // ends the program.
    QObject::connect(&watch, &platform::ui::TerminationWatch::terminationRequested, m_main.get(),
                     [main = m_main.get()] { main->endWithoutAsking(); });
    if (!loaded) return false;
    // The plot windows' pop-up menus, with their marks from the options just read.
    auto& popups = mainwindow::ui::PopupMenus(*m_main);
    xy3d::ui::bindXYPlotMenu(*m_main, popups);
    // The whole of the screen's available area, so the windows of a layout made in a large main
    // window come back at their size rather than squeezed into a small one.
    m_main->showMaximized();
    return true;
}

}  // namespace analysis
