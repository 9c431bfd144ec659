#pragma once
// The analysis program as it starts: the main window with every window family joined, and its
// start-up behind the splash. main.cpp runs it; tests start it in process. Window families join
// here through the main window's services, each registering its window kind and binding its
// commands (see analysis/mainwindow/ui/main_window_services.h).

#include <memory>

#include "analysis/math/math_engine.h"
#include "platform/core/settings_store.h"

namespace analysis::mainwindow::ui {
class frmMDIForm;
}

namespace platform::ui {
class TerminationWatch;
}

namespace analysis {

class AnalysisProgram {
public:
    explicit AnalysisProgram(std::unique_ptr<platform::SettingsStore> settings);
    ~AnalysisProgram();
    AnalysisProgram(const AnalysisProgram&) = delete;
    AnalysisProgram& operator=(const AnalysisProgram&) = delete;

    /// The splash for a second, then the main window's start-up; the window shows when it has
    /// finished. False when the program is to end: the channel descriptor file is missing, or
    /// a termination request came, which closes the window before it has loaded anything
    /// (so it writes back nothing) and stops the start-up.
    bool start(platform::ui::TerminationWatch& watch);

    mainwindow::ui::frmMDIForm& main() { return *m_main; }

private:
    math::MathChannels m_math;
    std::unique_ptr<mainwindow::ui::frmMDIForm> m_main;
};

}  // namespace analysis
