#pragma once
// The channel pick list: one channel of the current outing picked from a list narrowed by
// typing the start of a name. The pick is the channel index of the entry the user chose (a click,
// a double click or a key on the list); -1 after Cancel, Escape, the close box, OK on an empty
// list, or OK with no entry chosen. (The math editor's and the calibration window's lists are
// their own windows' forms.)

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "analysis/dialogs/channel_pick.h"
#include "analysis/core/outing_open.h"

class QListWidget;

namespace shared::ui {
class FileFollow;
}

namespace analysis::dialogs::ui {

class ChannelPickList : public QDialog {
    Q_OBJECT
public:
    /// The entry number picked (DialogChannel), -1 when none.
    std::int16_t dialogChannel() const { return m_pick; }
    const std::string& filterText() const { return FilterText; }
    void LoadChannels();
    /// Selects the entry of the channel `shown` names (the channel a setting holds), and again at
    /// each tick of `follow` (another program's save of the setting) until the user moves the
    /// selection; `shown` gives the channel's entry number, or none.
    void selectShown(std::function<std::optional<std::int16_t>()> shown, shared::ui::FileFollow* follow);

protected:
    using Loader = std::function<std::vector<ChannelListEntry>(std::string_view filter)>;
    ChannelPickList(const char* objectName, const std::string& caption, Loader loader, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pick();
    void selectShownEntry();

    Loader m_loader;
    std::vector<ChannelListEntry> m_entries;
    std::string FilterText;
    std::int16_t m_pick = -1;
    std::function<std::optional<std::int16_t>()> m_shown;
    bool m_selecting = false;  // the program selects an entry
    bool m_userMoved = false;  // the user chose in the list (moved the selection, clicked, typed)
    QListWidget* lstChannels;
};

class frmChannels : public ChannelPickList {
    Q_OBJECT
public:
    frmChannels(const core::AnalysisSession& session, const std::string& caption, QWidget* parent = nullptr);
    /// Selects the channel of the current outing whose channel setting `stored` gives (as the
    /// store holds it now), following it at each tick of `follow` (selectShown).
    void showSetting(std::function<std::optional<std::string>()> stored, shared::ui::FileFollow* follow);

private:
    const core::AnalysisSession& m_session;
};

/// Shows a pick list modally and hands back its pick.
template <class List, class... Args>
std::int16_t pickFrom(Args&&... args) {
    List dialog(std::forward<Args>(args)...);
    dialog.exec();
    return dialog.dialogChannel();
}

}  // namespace analysis::dialogs::ui
