#pragma once
// What a window left open knows of its values while another program saves the file they come from:
// which the user touched, the value each showed when the user touched it, and the file's value as
// the last follow found it. A fill of the window from the program's copies (at opening, and after
// each follow) gives every value the file's; those the user touched keep the user's. At OK a value
// the user touched that the file changed since, to another than the user's, is asked about, even
// where the user set it back to the value first shown: the comparison is with what the file held
// when it was touched, not with the window's own value.
//
// Values are controls (a box, a check box, an option, a list) or items the window holds outside a
// control (a channel's rate in a list), each under a key and named as a box names it.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/file_change.h"
#include "platform/core/followed_fields.h"

class QWidget;

namespace shared::ui {

class FollowedControls {
public:
    /// How a box words a control's text ("555" for " 555.0"); the text itself where none is given.
    using Words = std::function<std::string(const std::string& text)>;
    /// Watches a control for the user's changes, named `name` in a box; call once it shows the
    /// file's value.
    void watch(QWidget* control, std::string name, Words words = {});
    /// An item filled from the file: `file` is the file's value as a box words it, `record` the
    /// record a box names it under (the window's record where empty). Gives true where the window
    /// shows it (the user has not touched it), false where the user's value stays.
    bool filled(const std::string& key, const std::string& name, const std::string& file,
                const std::string& record = {});
    /// The user set an item (or a control another way, a choice made in another window).
    void touch(const std::string& key);
    void touch(const QWidget* control);
    bool touched(const std::string& key) const;
    bool touched(const QWidget* control) const;

    /// Fills the window again: `fill` sets every control from the program's copies as at opening;
    /// the controls the user touched then get the user's values back. Items are filled by `fill`
    /// through `filled`.
    void refill(const std::function<void()>& fill);
    /// A value the user touched that the file changed since, to another value than the window's.
    struct Meanwhile {
        std::string key;
        platform::FileChange change;  // a field, as the box of a save merged at the field shows it
    };
    /// Those values (`value` gives an item's value in the window's words), over the file `path` and
    /// its record `record`.
    std::vector<Meanwhile> changedMeanwhile(
        const std::string& path, const std::string& record,
        const std::function<std::string(const std::string& key)>& value = {}) const;
    /// Asks about them in the box of a save merged at the field, under `title`: true where nothing is
    /// asked or the user said Yes (the user's values are written). No: nothing is written, and the
    /// window stays open as edited.
    static bool keepUsersValues(const std::vector<Meanwhile>& changed, const std::string& title);

private:
    // How a box names and words a value; which values the user touched and what the file held is
    // the followed fields' (one field a value, under its key, holding its text).
    struct Value {
        std::string name;
        std::string record;
        Words words;
    };
    static std::string keyOf(const QWidget* control);
    std::string controlText(const QWidget* control) const;
    void setControlText(QWidget* control, const std::string& text);
    std::string fileText(const std::string& key) const;

    std::map<std::string, Value> m_values;
    std::map<std::string, QWidget*> m_controls;
    platform::FollowedFields m_fields;
    bool m_filling = false;
};

}  // namespace shared::ui
