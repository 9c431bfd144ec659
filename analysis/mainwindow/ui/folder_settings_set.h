#pragma once
// The folder settings and user options a user sets in a window or with a menu entry are saved
// when the user confirms them (OK, the click), merged at the value over the settings as they
// stand (platform::ui::UserSetValues): another copy's change of another value stands, one of
// the same value is asked. A window opens on the values the store holds as it opens, so it
// shows another copy's save; the program's close writes none of them again.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "analysis/core/analysis_session.h"
#include "platform/ui/user_set_values.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/followed_controls.h"

class QWidget;

namespace analysis::mainwindow::ui {

/// Which of a window's controls the user edited (typed, picked, clicked), each over the settings
/// value it shows: a save writes an edited value as the user's even where it was set back to the
/// value shown, and asks about it where another program changed it since (UserSetValues::edited).
class EditedSettings {
public:
    /// Watches `control`, which shows the value `name` of `section`; call once it shows it.
    void watch(QWidget* control, std::string section, std::string name);
    /// The same for the value `name` of whichever of `sections` holds it.
    void watch(QWidget* control, const std::vector<platform::SettingsValues>& sections,
               const std::string& name);
    /// The leave rule of a watched control (FollowedControls::leaveRule): runs only where the user
    /// edited it.
    void leaveRule(QWidget* control, std::function<void()> rule) {
        m_controls.leaveRule(control, std::move(rule));
    }
    /// Runs the leave rule of the watched control that has the focus, where the user edited it.
    void leaveFocused() const { m_controls.leaveFocused(); }
    /// The user set the value another way (a choice made in another window, a list entry).
    void edit(std::string section, std::string name);
    /// Tells `saved` the values the user edited, before its save.
    void tell(platform::ui::UserSetValues& saved) const;
    /// Whether the user edited the value `name` (by a watched control or another way).
    bool edited(const std::string& name) const;
    /// Lets `window` follow another program's save of the settings while it stands, at each tick
    /// of `follow`: `read` gives the values the window shows as the store holds them now; where
    /// one the user has not edited changed, `saved` takes it as shown and `fill` shows the values
    /// anew, the controls the user edited keeping the user's values (FollowedControls::followWith).
    void followWith(shared::ui::FileFollow* follow, QWidget* window, platform::ui::UserSetValues& saved,
                    std::function<std::vector<platform::SettingsValues>()> read, std::function<void()> fill);

private:
    struct Shown {
        QWidget* control;
        std::string section;
        std::string name;
    };
    shared::ui::FollowedControls m_controls;
    std::vector<Shown> m_shown;
    std::vector<std::pair<std::string, std::string>> m_set;
    // Holds the connections that keep what the user did with a control gone with its window.
    std::unique_ptr<QObject> m_watching = std::make_unique<QObject>();
};

/// A window's hold on folder `n`'s settings, made as it opens.
class FolderSettingsSet {
public:
    /// Reads the folder's settings as the store holds them now over `held` (the program's copy).
    FolderSettingsSet(platform::SettingsStore& store, int n, const core::FolderRecord& held);

    /// The folder's settings as the window shows them.
    const core::FolderRecord& shown() const { return m_shown; }
    /// Saves the settings `set` (a copy of shown() with the user's values) holds unlike shown();
    /// false where the user said No to the box (nothing written).
    bool save(const core::FolderRecord& set, const QString& what, const QString& title);
    /// Says what the folder holds once it took what it takes from the window: each setting it
    /// holds as the window read (or saved) it is not written again by the program's close over
    /// what another program stores later (platform::ui::UserSetValues::held).
    void held(const core::FolderRecord& folder) const;
    /// Watches `control`, which shows the folder's setting `name`, for the user's edits.
    void watch(QWidget* control, const std::string& name);
    /// The user set the folder's setting `name` another way than in a watched control (a pick, a
    /// list entry's mark, an inner window's OK).
    void edited(const std::string& name);
    /// Lets `window` follow another program's save of the folder's settings while it stands (at
    /// each tick of `follow`): shown() takes them where the user has not edited them, and `fill`
    /// shows it anew (EditedSettings::followWith).
    void followWith(shared::ui::FileFollow* follow, QWidget* window,
                    std::function<void(const core::FolderRecord& shown)> fill);

private:
    platform::SettingsStore& m_store;
    int m_folder;
    core::FolderRecord m_shown;
    platform::ui::UserSetValues m_saved;
    EditedSettings m_edited;
};

/// A window's hold on the program-wide user options of `session`, made as it opens: the session
/// takes in the options as the store holds them now (another program's save included).
class UserOptionsSet {
public:
    UserOptionsSet(platform::SettingsStore& store, core::AnalysisSession& session);

    /// Watches `control`, which shows the user option `name`, for the user's edits.
    void watch(QWidget* control, const std::string& name);
    /// Lets `window` follow another program's save of the options while it stands (at each tick
    /// of `follow`): the session takes them where the user has not edited them, and `fill` shows
    /// them anew (EditedSettings::followWith).
    void followWith(shared::ui::FileFollow* follow, QWidget* window, std::function<void()> fill);
    /// Saves the options `set` (a copy of the session's with the user's values) and the session
    /// takes them; false where the user said No to the box (nothing written, nothing taken).
    bool save(const core::UserOptions& set, const QString& what, const QString& title);

private:
    std::vector<platform::SettingsValues> values(const core::UserOptions& options) const;

    platform::SettingsStore& m_store;
    core::AnalysisSession& m_session;
    platform::ui::UserSetValues m_saved;
    EditedSettings m_edited;
};

/// A menu entry's change of folder `n`'s settings: `change` made to a copy of the folder's
/// settings as held and saved; the folder takes it only when saved. False where the user said
/// No to the box.
bool setFolderSettings(platform::SettingsStore& store, int n, core::FolderRecord& folder,
                       const std::function<void(core::FolderRecord&)>& change, const QString& what,
                       const QString& title);

/// The same for the program-wide user options of `session`.
bool setUserOptions(platform::SettingsStore& store, core::AnalysisSession& session,
                    const std::function<void(core::UserOptions&)>& change, const QString& what,
                    const QString& title);

}  // namespace analysis::mainwindow::ui
