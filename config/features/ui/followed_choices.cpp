/*
 * Keeps the edits of a list window apart from the program's car record, field by field, until OK.
 * Editors change the shown copy in place; userSet compares it with the settled copy and marks what
 * differs as the user's, follow refreshes the other fields, and merged replays the marked ones
 * over the program's record. At OK the order is askAtOk, anySet, merged, because askAtOk registers
 * the last changes and follows the file first.
 */
#include "config/features/ui/followed_choices.h"

#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QObject>
#include <QWidget>

#include "platform/core/cp1252.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

namespace {

// OK of a list window or of its inner editor: the values the user set that another program's save
// changed meanwhile are asked about, each named as the window shows it: without the blanks a
// fixed-width number or a blank-padded text stands in (" 30.00" shows as "30.00").
bool askAboutTheCarFile(const shared::ui::FollowedControls& controls, const shared::ui::ChannelContext& ctx,
                        const std::string& title,
                        const std::function<std::string(const std::string& key)>& value = {}) {
    // Following first makes the comparison run against the file as it stands now, not as it was
    // last noticed.
    if (ctx.follow) ctx.follow->followNow();
    const std::string path = ctx.cars ? ctx.cars->currentCarFilePath().string() : std::string();
    auto changed = controls.changedMeanwhile(path, "car " + std::to_string(ctx.currentCar), value);
    for (auto& c : changed) {
        c.change.nowText = std::string(platform::trim(c.change.nowText));
        c.change.windowText = std::string(platform::trim(c.change.windowText));
    }
    return shared::ui::FollowedControls::keepUsersValues(changed, title);
}

}  // namespace

FollowedChoices::FollowedChoices(shared::ui::ChannelContext& ctx, std::vector<ChoiceField> fields)
    : m_ctx(ctx), m_fields(std::move(fields)), m_shown(*ctx.record), m_settled(*ctx.record) {
    follow();
}

void FollowedChoices::userSet(const std::string& record, const std::vector<std::string>& names) {
    for (const ChoiceField& f : m_fields) {
        const bool named = f.record == record && std::find(names.begin(), names.end(), f.name) != names.end();
        // The names matter for a value set to what it already showed: a threshold retyped as 30
        // over 30 leaves no difference in the bits, yet must become the user's.
        if (!named && f.exact(m_shown) == f.exact(m_settled)) continue;
        m_controls.touch(f.key());
        if (entrySet && f.entry >= 0) entrySet(f.entry);
    }
    // Settled only after the loop, which still needs the old values to compare with.
    m_settled = m_shown;
}

void FollowedChoices::follow() {
    for (const ChoiceField& f : m_fields) {
        // When `filled` says no, the field keeps the user's value. Otherwise both copies take the
        // new one together; refreshing m_shown alone would make the next userSet mistake the
        // file's change for an edit.
        if (!m_controls.filled(f.key(), f.name, f.words(*m_ctx.record), f.record)) continue;
        f.copy(m_shown, *m_ctx.record);
        f.copy(m_settled, *m_ctx.record);
    }
}

void FollowedChoices::followWith(QObject* window, std::function<void()> fill, std::function<void()> shown) {
    // A change made to `shown` since is the user's before the file's values come in.
    if (m_ctx.follow)
        QObject::connect(m_ctx.follow, &shared::ui::FileFollow::followed, window, [this] { userSet(); });
    // Has to come after the connect above: Qt calls slots in the order they were connected, and
    // userSet must see the edits before follow runs.
    m_controls.followWith(
        m_ctx.follow, window,
        [this, fill = std::move(fill)] {
            follow();
            if (fill) fill();
        },
        std::move(shown));
}

bool FollowedChoices::askAtOk(const std::string& title) {
    userSet();
    return askAboutTheCarFile(m_controls, m_ctx, title, [this](const std::string& key) {
        for (const ChoiceField& f : m_fields)
            if (f.key() == key) return f.words(m_shown);
        return derivedWords ? derivedWords(key) : std::string();
    });
}

bool FollowedChoices::anySet() const {
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [this](const ChoiceField& f) { return m_controls.touched(f.key()); });
}

shared::CarConfig FollowedChoices::merged(std::set<int>* entries) const {
    // The base is the program's record and not m_shown, so fields the user left alone keep what
    // the file brought in.
    shared::CarConfig record = *m_ctx.record;
    for (const ChoiceField& f : m_fields) {
        if (!m_controls.touched(f.key())) continue;
        f.copy(record, m_shown);
        if (entries && f.entry >= 0) entries->insert(f.entry);
    }
    return record;
}

void showChannelIn(QComboBox* list, std::vector<shared::PickItem>& items, std::vector<shared::PickItem> fresh,
                   std::int16_t id, bool picked) {
    if (!picked) {
        items = std::move(fresh);
        list->clear();
        for (const auto& item : items) list->addItem(shared::ui::qs(item.Text), item.Data);
    } else if (shared::itemOfData(items, id, -1) < 0) {
        const auto at =
            std::find_if(fresh.begin(), fresh.end(), [id](const auto& item) { return item.Data == id; });
        // An id found in neither list adds nothing, and the selection below then falls back to
        // index 0.
        if (at != fresh.end()) {
            items.push_back(*at);
            list->addItem(shared::ui::qs(at->Text), at->Data);
        }
    }
    list->setCurrentIndex(shared::itemOfData(items, id, 0));
}

void sayUserSet(QWidget* editor, const std::vector<std::string>& names) {
    if (auto* list = dynamic_cast<EditorsChoices*>(editor->parentWidget())) list->setInEditor(names);
}

bool editorAsksAtOk(const shared::ui::FollowedControls& edited, const shared::ui::ChannelContext& ctx,
                    const std::string& title) {
    return askAboutTheCarFile(edited, ctx, title);
}

}  // namespace config::features::ui
