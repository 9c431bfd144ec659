/*
 * Keeps an open channel dialog in step with the descriptor file and writes the user's values on
 * OK. A dialog opens the form, binds its read and show functions and watches its controls; from
 * then on m_follow knows which fields the user touched. When the session takes a new file,
 * followed reads the controls, merges them with the channel's record and shows the result. save
 * either edits the channel records directly or goes through store, which follows the file once
 * more before it writes.
 */
#include "analysis/dialogs/ui/followed_channel_form.h"

#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include "analysis/plot/descriptor_updates.h"
#include "shared/channel_descriptors.h"
#include "shared/ui/descriptor_save.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/watched_mark.h"

namespace analysis::dialogs::ui {

FollowedChannelForm::FollowedChannelForm(const plot::PlotContext& context, std::int16_t channel,
                                         ChannelEditFollow::Fill fill)
    : m_context(context), m_channel(channel), m_fill(std::move(fill)) {}

void FollowedChannelForm::follows(QWidget* window) { shared::ui::FileFollow::follows(window); }

// Looked up anew at each call, so no record pointer is held across a reload of the session;
// callers must handle null.
const core::ChannelRecord* FollowedChannelForm::channel() const {
    return plot::channelOf(m_context, m_context.session.CurrentOuting, m_channel);
}

// The pointer refers to the form held in m_follow, so it must not be used after this object is
// gone.
const ChannelEditForm* FollowedChannelForm::open() {
    const core::ChannelRecord* c = channel();
    if (!c) return nullptr;
    m_follow.open(*c, m_fill(*c));
    return &m_follow.filled();
}

void FollowedChannelForm::bind(Read read, Show show) {
    m_read = std::move(read);
    m_show = std::move(show);
}

// The handlers keep `this` and the `field` pointer itself, not a copy of the text. Both must stay
// valid as long as the control can send signals; a string literal does for the field.
void FollowedChannelForm::watch(QObject* control, const char* field) {
    // The user's own edits only: a fill, a follow or a leave rule sets the control without them.
    const auto touched = [this, field] { m_follow.touch(field); };
    if (auto* widget = qobject_cast<QWidget*>(control)) shared::ui::markWatched(widget);
    if (auto* box = qobject_cast<QLineEdit*>(control))
        QObject::connect(box, &QLineEdit::textEdited, box, touched);
    if (auto* list = qobject_cast<QComboBox*>(control))
        QObject::connect(list, &QComboBox::activated, list, touched);
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        QObject::connect(button, &QAbstractButton::clicked, button, touched);
}

void FollowedChannelForm::followed() {
    const core::ChannelRecord* c = channel();
    // Before bind, or once the channel is gone, the dialog simply keeps what it shows.
    if (!c || !m_read || !m_show) return;
    // m_read runs before m_show, so the values the user typed are taken from the controls before
    // these are overwritten.
    m_show(m_follow.follow(*c, m_context.session.Descriptors, m_read(), m_fill));
}

void FollowedChannelForm::followNow() {
    std::vector<plot::RenamedDescriptor> renamed;
    if (!plot::FollowDescriptorFileNow(m_context.session, renamed).taken) return;
    followed();
}

bool FollowedChannelForm::save(EditScope scope, bool storeDefault, const char* title) {
    // Edit Channel's base is the channel as it opened (its filter dialog's edit is its own); a
    // dialog's "Make Global" stores the channel as it stands.
    const core::ChannelRecord* opened = scope == EditScope::Channel ? &m_follow.opened() : nullptr;
    // Without storeDefault the edit goes straight to applyChannelEdit, with no follow of the file
    // and no question. m_read is called unchecked here and in store, so bind must come first.
    if (!storeDefault) {
        const ChannelEditForm shown = m_read();
        const auto touched = m_follow.touched(shown);
        return applyChannelEdit(m_context, m_channel, m_follow.filled(), shown, scope, false,
                                platform::WriteIntent::Own, opened, touched)
            .ok();
    }
    // The callback takes the form and the touched fields from store instead of reading them here,
    // because the follow inside store can change what the controls show.
    return store(
        [&](platform::WriteIntent intent, const ChannelEditForm& shown,
            std::span<const std::string> touched) {
            return applyChannelEdit(m_context, m_channel, m_follow.filled(), shown, scope, true, intent,
                                    opened, touched);
        },
        title);
}

bool FollowedChannelForm::store(const Write& write, const char* title) {
    // Following, reading and comparing all happen inside the callback, so each attempt works on
    // the file and the controls as they are at that moment.
    const auto st = shared::ui::saveDescriptors(
        m_context.session.Descriptors,
        [&](platform::WriteIntent intent) -> platform::Status {
            // The file as it stands now: untouched values take it, and a touched value the file
            // changed since the user touched it is asked about, even when set to the value first shown.
            followNow();
            const ChannelEditForm shown = m_read();
            const auto touched = m_follow.touched(shown);
            // If the channel is gone there is no record to compare, so the question is skipped and
            // `write` decides the outcome.
            if (const core::ChannelRecord* c = channel()) {
                const std::string path = shared::ChannelDescriptorPath(m_context.session.SetupDirectory);
                auto asked = m_follow.asked(editedRecord(*c, m_follow.filled(), shown, touched),
                                            m_context.session.Descriptors, path, intent);
                // Returned before `write` is called, so nothing has been stored when the user is
                // asked about the conflicting values.
                if (!asked.empty()) return platform::changedError(path, std::move(asked));
            }
            return write(intent, shown, touched);
        },
        title);
    return st.ok();
}

}  // namespace analysis::dialogs::ui
