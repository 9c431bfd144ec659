#pragma once
// The channel editor left open while another program saves the channel descriptor file. Each
// value of the editor is kept in a field of the channel's descriptor; a value whose control the
// user has not touched takes the file's value at each follow, a touched one keeps the user's value
// and is asked about at OK when the file changed it since the window opened, even when the user
// set it back to the value first shown. The window's base (the channel as it opened) follows the
// file too, so an OK goes over the file as it was last followed.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "analysis/core/outing_records.h"
#include "analysis/dialogs/channel_edit.h"
#include "platform/core/file_change.h"
#include "platform/core/file_state.h"
#include "platform/core/followed_fields.h"
#include "shared/channel_descriptors.h"

namespace analysis::dialogs {

/// One value of the editor: the descriptor field it is stored in, and how forms hold it.
struct EditValue {
    const char* Field;  // "units"
    bool (*Same)(const ChannelEditForm& one, const ChannelEditForm& other);
    void (*Take)(ChannelEditForm& to, const ChannelEditForm& from);
};

/// Every value of the editor.
std::span<const EditValue> editValues();

class ChannelEditFollow {
public:
    /// Starts on the channel as the window opened on it and the form filled from it.
    void open(const core::ChannelRecord& channel, const ChannelEditForm& filled);

    /// The user set the control of the value stored in `field`.
    void touch(const char* field) { m_fields.touch(field); }
    /// The fields of the values the user touched: those set, and those `shown` holds unlike they
    /// were filled (marked touched from now on).
    std::vector<std::string> touched(const ChannelEditForm& shown);

    /// How a window fills its form from the channel (its own number formats).
    using Fill = std::function<ChannelEditForm(const core::ChannelRecord& channel)>;
    /// The session took the file (`table`), and the channel's record is `channel` now: the form the
    /// controls show next, `shown` with each untouched value taken from the file as `fill` shows it
    /// (the name from the descriptor, so a name another program gave shows).
    ChannelEditForm follow(const core::ChannelRecord& channel, const shared::ChannelDescriptorTable& table,
                           const ChannelEditForm& shown, const Fill& fill = fillChannelEdit);

    /// What OK asks about before it writes the channel as `edited` (the record OK makes): each
    /// touched value the file changed since the window opened and holds unlike the window, not yet
    /// confirmed by `intent` at the file's value; each a field change naming the descriptor, the
    /// field and both values.
    std::vector<platform::FileChange> asked(const core::ChannelRecord& edited,
                                            const shared::ChannelDescriptorTable& table,
                                            const std::string& path,
                                            const platform::WriteIntent& intent) const;

    /// The channel as the window opened on it, followed since.
    const core::ChannelRecord& opened() const { return m_opened; }
    /// The form as filled, the untouched values as last followed.
    const ChannelEditForm& filled() const { return m_filled; }

private:
    core::ChannelRecord m_opened;
    ChannelEditForm m_filled;
    platform::FollowedFields m_fields;
};

}  // namespace analysis::dialogs
