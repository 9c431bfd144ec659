#pragma once
// What the user of a list window chose through the window and its inner editors, kept over the car
// record the program follows. The window shows the followed record with the user's choices over it
// (`shown`, which the editors edit); a value the user set (an entry's field at the bits it owns,
// even one set to the value it showed) keeps the user's value, every other one takes another
// program's save at each follow. At OK the choices are replayed over the record as the file stands
// now, a value the other program changed too is asked about first, and what derives from the
// entries set is derived after the merge by the window.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "shared/car_config.h"
#include "shared/channel_lists.h"
#include "shared/ui/channel_context.h"
#include "shared/ui/followed_controls.h"

class QComboBox;
class QObject;
class QWidget;

namespace config::features::ui {

/// One value of the car record a list window sets: named in a box as `name` of `record` ("Threshold"
/// of "alarm 3"), worded as the window shows it, compared and copied at its bits.
struct ChoiceField {
    std::string record;
    std::string name;
    int entry = -1;  // the entry it belongs to, where the window derives anything from an entry set
    std::function<std::string(const shared::CarConfig&)> words;
    std::function<std::string(const shared::CarConfig&)> exact;  // the bits it owns, to compare
    std::function<void(shared::CarConfig& to, const shared::CarConfig& from)> copy;

    std::string key() const { return record + ": " + name; }
};

/// A check box's bits as a box words them.
inline std::string onOffWords(int bits) { return bits != 0 ? "On" : "Off"; }

/// A field that is a whole member of the record (`get` gives it, from a record const or not).
template <class Get, class Words>
ChoiceField memberField(std::string record, std::string name, int entry, Get get, Words words) {
    ChoiceField f{std::move(record), std::move(name), entry, {}, {}, {}};
    f.words = [get, words](const shared::CarConfig& r) { return words(get(r)); };
    f.exact = [get](const shared::CarConfig& r) {
        const auto& value = get(r);
        const auto* bytes = reinterpret_cast<const char*>(&value);
        return std::string(bytes, bytes + sizeof(value));
    };
    f.copy = [get](shared::CarConfig& to, const shared::CarConfig& from) { get(to) = get(from); };
    return f;
}

/// A field that is the bits `mask` of a flag word.
template <class Get, class Words>
ChoiceField bitsField(std::string record, std::string name, int entry, Get get, int mask, Words words) {
    ChoiceField f{std::move(record), std::move(name), entry, {}, {}, {}};
    f.words = [get, words](const shared::CarConfig& r) { return words(get(r)); };
    f.exact = [get, mask](const shared::CarConfig& r) { return std::to_string(get(r) & mask); };
    f.copy = [get, mask](shared::CarConfig& to, const shared::CarConfig& from) {
        get(to) = static_cast<std::int16_t>((get(to) & ~mask) | (get(from) & mask));
    };
    return f;
}

class FollowedChoices {
public:
    /// Over the program's record of `ctx`; `fields` are the values the window can set.
    FollowedChoices(shared::ui::ChannelContext& ctx, std::vector<ChoiceField> fields);

    /// The record as the window shows it; the window's editors change it.
    shared::CarConfig& shown() { return m_shown; }
    const shared::CarConfig& shown() const { return m_shown; }
    /// After an editor's OK (or any change of `shown`): the fields `names` of `record` the user set
    /// there, even to the value shown, and every field that now differs from what was shown, become
    /// the user's.
    void userSet(const std::string& record = {}, const std::vector<std::string>& names = {});
    /// The fields the user did not set take the program's record, as the file stands now.
    void follow();
    /// Shows the record anew at each follow of the program while `window` stands (its controls,
    /// `fill`, as FollowedControls::followWith), then calls `shown`.
    void followWith(QObject* window, std::function<void()> fill, std::function<void()> shown);
    /// OK: the fields the user set that the file changed since, to another value than the window's,
    /// are asked about under `title`. True: write (nothing asked, or Yes).
    bool askAtOk(const std::string& title);
    /// Whether the user set any field (the window's own controls are the window's to ask).
    bool anySet() const;
    /// The program's record with the fields the user set over it; `entries` gets the entries of those.
    shared::CarConfig merged(std::set<int>* entries = nullptr) const;
    /// The window's own controls, followed and asked about with the fields.
    shared::ui::FollowedControls& controls() { return m_controls; }
    /// Called for the entry of each field the user sets (where the window derives values from it);
    /// `derivedWords` words the window's value of an item the window keeps under a key of its own.
    std::function<void(int entry)> entrySet;
    std::function<std::string(const std::string& key)> derivedWords;

private:
    shared::ui::ChannelContext& m_ctx;
    std::vector<ChoiceField> m_fields;
    shared::CarConfig m_shown;
    shared::CarConfig m_settled;  // `shown` as last settled: a difference is the user's
    shared::ui::FollowedControls m_controls;
};

/// What an inner editor says to the list window that opened it (its parent) at its OK: the names of
/// the fields the user set in it. Nothing where the parent keeps no choices.
class EditorsChoices {
public:
    virtual ~EditorsChoices() = default;
    virtual void setInEditor(const std::vector<std::string>& names) = 0;
};
/// Shows the channel `id` in an editor's channel list. Where the user has not picked from it the list
/// is `fresh` (the channels offered for that id); where the user picked, its entries stay as they
/// are, the id's entry added at the end where it lacks one, so the user's pick keeps its place.
void showChannelIn(QComboBox* list, std::vector<shared::PickItem>& items, std::vector<shared::PickItem> fresh,
                   std::int16_t id, bool picked);

void sayUserSet(QWidget* editor, const std::vector<std::string>& names);
/// An inner editor's OK: its controls the user set that another program's save changed meanwhile
/// are asked about under `title`. True: store them (nothing asked, or Yes).
bool editorAsksAtOk(const shared::ui::FollowedControls& edited, const shared::ui::ChannelContext& ctx,
                    const std::string& title);

}  // namespace config::features::ui
