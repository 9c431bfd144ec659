#pragma once
// How every window that writes a file or a setting knows what its user did, and follows another
// program's save while it stands.
//
// A control is the user's once the user edits it: types in a box (a key, a paste, an undo), picks
// in a list, clicks a check box or an option, steps a spin box. Focus passing through it is no
// edit, nor is the program's own rewrite of its text (a fill, a leave rule reformatting a number):
// those never make it the user's. OK writes the controls the user edited, each at the bits it owns
// (text, checked, index, option give nothing for the others), and every other value stays as the
// file holds it; a leave rule (a clamp, a limit) applies to a box the user edited.
//
// While the window stands the program's copies follow other programs' saves (followWith marks the
// window as one that follows, FileFollow): a fill of the window from the copies
// (at opening, and after each follow) gives every value the file's, and those the user edited keep
// the user's. A follow leaves the control the user is in as it is: its text, its cursor and its
// selection. At OK a value the user edited that the file changed since, to another than the user's,
// is asked about, even where the user set it back to the value first shown: the comparison is with
// what the file held when it was edited, not with the window's own value.
//
// Values are controls (a box, a check box, an option, a list) or items the window holds outside a
// control (a channel's rate in a list), each under a key and named as a box names it.

#include <array>
#include <concepts>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QObject>

#include "platform/core/file_change.h"
#include "platform/core/followed_fields.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;

namespace shared::ui {

class FileFollow;

class FollowedControls {
public:
    /// How a box words a control's text ("555" for " 555.0"); the text itself where none is given.
    using Words = std::function<std::string(const std::string& text)>;
    /// Watches a control for the user's edits, named `name` in a box; call once it shows the
    /// file's value.
    void watch(QWidget* control, std::string name, Words words = {});
    /// Watches several controls, each named in a box as the window labels it (its caption, or the
    /// text of a check box or an option).
    template <class... Controls>
    requires(sizeof...(Controls) > 0 &&
             (std::derived_from<Controls, QWidget> && ...)) void watch(Controls*... controls) {
        (watch(static_cast<QWidget*>(controls), shownName(controls)), ...);
    }
    /// The leave rule of a watched control (a clamp, a default, a normal form): `rule` runs as the
    /// focus leaves the control for another of the window (not as the window itself loses the
    /// focus), only where the user edited it; a control the focus passed through keeps what it
    /// shows, and with it the file's value.
    void leaveRule(QWidget* control, std::function<void()> rule);
    /// Runs the leave rule of the control that has the focus, where the user edited it: what
    /// leaving it for a button does. A press of any push button of a window with leave rules runs
    /// it, however the press is given (the mouse, Return for the default button, an accelerator that
    /// leaves the focus where it is), before the button acts: OK takes the box as the rule makes it.
    void leaveFocused() const;
    /// Runs the leave rule of every control the user edited, left or not: an OK that takes each
    /// box as leaving it leaves it.
    void leaveEdited() const;
    /// Runs `rule` where the user touched item `key`: the leave rule of an item the window holds
    /// outside a control (a channel stepped past). True where it ran.
    bool leaveItem(const std::string& key, const std::function<void()>& rule) const;

    /// An item filled from the file: `file` is the file's value as a box words it, `record` the
    /// record a box names it under (the window's record where empty). Gives true where the window
    /// shows it (the user has not touched it), false where the user's value stays.
    bool filled(const std::string& key, const std::string& name, const std::string& file,
                const std::string& record = {});
    /// The user set an item (or a control another way: a choice made in another window).
    void touch(const std::string& key);
    void touch(const QWidget* control);
    bool touched(const std::string& key) const;
    bool touched(const QWidget* control) const;
    /// The same under the words of the editors that only store what was set.
    void mark(const QObject* control) { touch(keyOf(control)); }
    bool edited(const QObject* control) const { return touched(keyOf(control)); }

    /// A control's value where the user edited it; nothing where the file's value stays.
    std::optional<std::string> text(const QLineEdit* box) const;
    std::optional<bool> checked(const QAbstractButton* box) const;
    std::optional<int> index(const QComboBox* list) const;
    /// A set of options that stands for one stored value, under `key`: a click on any of them is
    /// the user's choice of the set, and the window's value is the caption of the option chosen. The
    /// file's value comes through `filled`, in the words of the value stored, which may be one no
    /// option stands for (a value another program stored, shown as the nearest option): a fill
    /// checks the file's option only where `filled` gives true, and a choice over another
    /// program's change is asked naming the stored value as stored.
    template <class Button, std::size_t N>
    void watchOptions(const std::string& key, const std::array<Button*, N>& buttons) {
        watchOptions(key, std::vector<QAbstractButton*>(buttons.begin(), buttons.end()));
    }
    void watchOptions(const std::string& key, std::vector<QAbstractButton*> buttons);
    /// The option chosen of a set watched as one value, where the user chose among them.
    std::optional<int> chosenOption(const std::string& key) const;
    /// The option chosen of a set of option buttons, where the user chose among them.
    template <class Button, std::size_t N>
    std::optional<int> option(const std::array<Button*, N>& buttons) const {
        bool set = false;
        int chosen = 0;
        for (std::size_t i = 0; i < N; ++i) {
            set = set || edited(buttons[i]);
            if (isChecked(buttons[i])) chosen = static_cast<int>(i);
        }
        if (!set) return std::nullopt;
        return chosen;
    }

    /// Fills the window again: `fill` sets every control from the program's copies as at opening;
    /// the controls the user touched then get the user's values back, and the control with the
    /// focus keeps its cursor and selection. Items are filled by `fill` through `filled`.
    void refill(const std::function<void()>& fill);
    /// Shows the program's copies anew at each follow of `follow` (none: the program has no follow):
    /// `fill` sets the controls as at opening, through refill, then `shown` (where given) redraws
    /// what derives from them. The connection goes with `window`, which from then on lets the copies
    /// follow while it stands (FileFollow::follows).
    void followWith(FileFollow* follow, QObject* window, std::function<void()> fill,
                    std::function<void()> shown = {});
    /// What OK asks before it writes: the copies follow the files as they stand now (not as the last
    /// tick read them), then the values the user touched that the file changed since are asked
    /// about under `title`, naming `record` of the file `path`. True: the window writes (nothing
    /// asked, or Yes); No: nothing is written and the window stays open as edited.
    bool askAtOk(FileFollow* follow, const std::string& path, const std::string& record,
                 const std::string& title,
                 const std::function<std::string(const std::string& key)>& value = {}) const;

    /// A value the user touched that the file changed since, to another value than the window's.
    struct Meanwhile {
        std::string key;
        platform::FileChange change;  // a field, as the box of a save merged at the field shows it
    };
    /// Those values (`value` gives an item's value in the window's words), over the file `path` and
    /// its record `record`; a set of options is one value, named once with the options chosen.
    std::vector<Meanwhile> changedMeanwhile(
        const std::string& path, const std::string& record,
        const std::function<std::string(const std::string& key)>& value = {}) const;
    /// Asks about them in the box of a save merged at the field, under `title`: true where nothing is
    /// asked or the user said Yes (the user's values are written). No: nothing is written, and the
    /// window stays open as edited.
    static bool keepUsersValues(const std::vector<Meanwhile>& changed, const std::string& title);

    /// How a window names a control in a box: its caption, the text of a check box or an option, or
    /// its object name.
    static std::string shownName(const QWidget* control);

private:
    // How a box names and words a value; which values the user touched and what the file held is
    // the followed fields' (one field a value, under its key, holding its text).
    struct Value {
        std::string name;
        std::string record;
        Words words;
    };
    static std::string keyOf(const QObject* control);
    static bool isChecked(const QAbstractButton* button);
    /// `other` is an option of the set `option` chooses in (their group, or their parent).
    static bool sameOptionSet(const QAbstractButton* option, const QWidget* other);
    /// Each set of options among `changed` asked as one value: named by the set's caption (its
    /// frame's title), with the options chosen in the file and in the window.
    std::vector<Meanwhile> optionSetsAsOne(std::vector<Meanwhile> changed) const;
    std::string controlText(const QWidget* control) const;
    std::string fileText(const std::string& key) const;

    std::map<std::string, Value> m_values;
    std::map<std::string, QWidget*> m_controls;
    std::map<std::string, std::vector<QAbstractButton*>> m_optionSets;
    std::map<const QObject*, std::pair<QWidget*, std::function<void()>>> m_leaveRules;
    // The push buttons whose press runs the leave rule of the focused control.
    std::set<const QObject*> m_leavingButtons;
    // Hooks the push buttons `window` holds now to the leave rules.
    void leaveAtPresses(QWidget* window);
    // Runs the leave rules on the controls' focus-out; goes with this, and with it its filtering.
    std::unique_ptr<QObject> m_leaving;
    platform::FollowedFields m_fields;
    bool m_filling = false;
};

}  // namespace shared::ui
