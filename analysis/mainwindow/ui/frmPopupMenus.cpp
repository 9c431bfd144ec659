#include "analysis/mainwindow/ui/frmPopupMenus.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <QAction>
#include <QMenu>
#include <QPoint>

#include "analysis/dialogs/ui/frmChannels.h"
#include "analysis/mainwindow/options_io.h"
#include "analysis/mainwindow/plot_popups.h"
#include "analysis/mainwindow/settings_words.h"
#include "analysis/mainwindow/ui/folder_settings_set.h"
#include "analysis/mainwindow/ui/folder_window.h"
#include "analysis/mainwindow/ui/frmMDIForm.h"
#include "platform/ui/user_set_values.h"
#include "platform/ui/action_menus.h"
#include "shared/ui/form_util.h"

namespace analysis::mainwindow::ui {

using shared::ui::qs;

namespace {

// The histogram entries that run the main window's current-axis entry of the same command.
constexpr std::pair<const char*, const char*> kAxisEntries[] = {
    {"mnuHistoChannel(0)", "mnuAxisChannel(0)"}, {"mnuHistoChannel(1)", "mnuAxisChannel(1)"},
    {"mnuHistoScalings", "mnuAxisScale"},        {"mnuHistoParameters", "mnuAxisParameters"},
    {"mnuHistoColor", "mnuAxisColor"},           {"mnuHistoDelete", "mnuAxisDelete"},
};

// The entry each window shows its menu with in bold.
constexpr std::pair<const char*, const char*> kDefaultEntries[] = {
    {"mnuXYPLot", "mnuXYAxis"},
    {"mnuHisto", "mnuHistoBins"},
    {"mnuIndicators", "mnuBitSettings"},
};

constexpr std::int16_t flag(bool on) { return on ? core::kTrue : core::kFalse; }

}  // namespace

frmPopupMenus::frmPopupMenus(frmMDIForm& main) : QWidget(&main), m_main(main), m_actions(plotPopupRows()) {
    setObjectName("frmPopupMenus");
    setWindowTitle("PopUp Menus");
    setVisible(false);
    m_menus = new platform::ui::ActionMenus(m_actions, *this);
    buildMenus();
    bindHandlers();
    // The user options set the histogram's two marks as they are read at start-up.
    setCheckMarks(WindowKind::Histo);
}

void frmPopupMenus::buildMenus() {
    // The four menus are hidden top-level menus of a window that has no menu bar.
    m_menus->buildMenus(nullptr, [](const ActionRow&) { return false; });
}

void frmPopupMenus::bindHandlers() {
    ActionTable& a = m_actions;
    for (const auto& [entry, axisEntry] : kAxisEntries) {
        ActionTable& axis = m_main.actions();
        const std::string target(axisEntry);
        a.bind(entry, [&axis, target] { axis.trigger(target); });
        a.setRule(entry, [&axis, target] { return axis.isEnabled(target); });
    }
    a.refresh();
}

QMenu* frmPopupMenus::popupMenu(std::string_view name) const { return m_menus->menu(name); }

void frmPopupMenus::showPopup(std::string_view name, const QPoint& at) {
    QMenu* menu = popupMenu(name);
    if (!menu) return;
    if (name == "mnuHisto") setCheckMarks(WindowKind::Histo);
    menu->setDefaultAction(nullptr);
    for (const auto& [menuName, entry] : kDefaultEntries) {
        if (name == menuName) menu->setDefaultAction(m_menus->action(entry));
    }
    ReentryGuard::Scope busy(m_main.guard());
    menu->exec(at);
}

void frmPopupMenus::setCheckMarks(WindowKind kind) {
    const core::FolderOptions& f = m_main.session().currentFolder().Options;
    const core::UserOptions& u = m_main.session().Options;
    switch (kind) {
    case WindowKind::XYPlot:
        m_actions.setChecked("mnuXYLineFit", f.XYLineFit != 0);
        m_actions.setChecked("mnuXYCurveFit", f.XYCurveFit != 0);
        m_actions.setChecked("mnuXYConnect", f.XYConnected != 0);
        break;
    case WindowKind::Histo:
        m_actions.setChecked("mnuHistoTime", u.HistoTimeScale != 0);
        m_actions.setChecked("mnuHistoTotal", u.HistoTotal != 0);
        break;
    default: break;
    }
}

void frmPopupMenus::redraw(WindowKind kind) {
    if (!m_main.windows().isOpen(kind)) return;
    if (auto* window = dynamic_cast<FolderWindow*>(m_main.folderWindow(kind))) window->Redraw();
}

std::optional<std::string> frmPopupMenus::pickChannel(const std::string& title,
                                                      std::function<std::optional<std::string>()> stored) {
    ReentryGuard::Scope busy(m_main.guard());
    // A new list each time: its pick starts at none, and closing it any way but OK keeps none.
    dialogs::ui::frmChannels list(m_main.session(), title, &m_main);
    if (stored) list.showSetting(std::move(stored), m_main.fileFollow());
    // An OK of the list as it opened, or as it followed another program's save, is no pick.
    list.exec();
    const std::int16_t picked = list.dialogChannel();
    const auto& session = m_main.session();
    const auto& outing = session.currentFolder().Outings[static_cast<std::size_t>(session.CurrentOuting)];
    if (picked < 0 || static_cast<std::size_t>(picked) >= outing.Channels.size()) return std::nullopt;
    return channelSetting(outing.Channels[static_cast<std::size_t>(picked)]);
}

void frmPopupMenus::toggleCheck(std::string_view entry, std::int16_t core::FolderOptions::*setting,
                                WindowKind kind) {
    core::AnalysisSession& session = m_main.session();
    const std::int16_t on = flag(!m_actions.isChecked(entry));
    const QString caption = qs(m_actions.caption(entry)).remove(QLatin1Char('&'));
    if (!setFolderSettings(
            m_main.settings(), session.CurrentFolder, session.currentFolder(),
            [setting, on](core::FolderRecord& f) { f.Options.*setting = on; },
            QStringLiteral("the %1 setting chosen here").arg(caption.toLower()), caption))
        return;
    m_actions.setChecked(entry, on != 0);
    redraw(kind);
}

void frmPopupMenus::pickInto(const std::string& title, std::string* setting, WindowKind kind) {
    core::AnalysisSession& session = m_main.session();
    core::FolderRecord& folder = session.currentFolder();
    const int n = session.CurrentFolder;
    // The stored name of the axis setting picked for.
    static constexpr std::pair<std::string core::FolderOptions::*, const char*> kAxes[] = {
        {&core::FolderOptions::AxisXYChannel, "AxisXYChannel"},
        {&core::FolderOptions::AxisX3DChannel, "AxisX3DChannel"},
        {&core::FolderOptions::AxisY3DChannel, "AxisY3DChannel"},
        {&core::FolderOptions::AxisZ3DChannel, "AxisZ3DChannel"},
        {&core::FolderOptions::IndicatorChannel, "IndicatorChannel"}};
    const char* name = nullptr;
    for (const auto& [member, stored] : kAxes)
        if (setting == &(folder.Options.*member)) name = stored;
    // The folder's settings, the section that holds the setting picked for among them.
    const std::vector<platform::SettingsValues> shown = folderSettingsValues(n, folder);
    std::string section;
    for (const platform::SettingsValues& values : shown)
        if (name && values.find(name)) section = values.section;
    platform::ui::UserSetValues saved(m_main.settings(), shown, analysisSettingsWords());
    // The list shows the axis as stored, following another program's save of it until the user
    // moves the selection; the pick is weighed against the axis as the list last followed it.
    std::function<std::optional<std::string>()> stored;
    if (name) {
        stored = [this, &saved, section, name] {
            auto now = m_main.settings().find(section, name);
            (void)saved.follow({{section, {{name, now}}}});
            return now;
        };
    }
    auto picked = pickChannel(title, std::move(stored));
    if (!picked) return;
    if (setting) {
        // The folder's axis channel the user picked is saved as it is picked; No to another
        // program's pick of the same axis since the list followed it keeps the axis as it was.
        if (name) saved.edited(section, name);
        const std::string before = *setting;
        *setting = *picked;
        const std::vector<platform::SettingsValues> set = folderSettingsValues(n, folder);
        *setting = before;
        if (!saved.save(set, "the channel picked here", qs(title))) return;
        *setting = *picked;
    }
    redraw(kind);
}

frmPopupMenus& PopupMenus(frmMDIForm& main) {
    if (auto* existing = main.findChild<frmPopupMenus*>("frmPopupMenus", Qt::FindDirectChildrenOnly))
        return *existing;
    return *new frmPopupMenus(main);
}

frmPopupMenus& PopupMenus(MainWindowServices& main) { return PopupMenus(dynamic_cast<frmMDIForm&>(main)); }

}  // namespace analysis::mainwindow::ui

#include "moc_frmPopupMenus.cpp"
