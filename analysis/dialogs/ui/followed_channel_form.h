#pragma once
// A channel settings dialog left open while another program saves the channel descriptor file
// (Edit Channel, Edit Scalings, Edit FFT Scalings, Local Events). A value is the user's once the
// user edits its control (types, picks, clicks), never when the focus passes through it; at each
// follow of the file the values the user has not touched show the file's, the touched ones keep
// the user's. OK writes the user's values into the channel records, and, where the dialog stores
// the channel in its descriptor, asks first about a touched value the file changed since the user
// touched it, naming both values; Yes writes it, No writes nothing and leaves the dialog open.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "analysis/dialogs/channel_edit.h"
#include "analysis/dialogs/channel_edit_follow.h"
#include "analysis/plot/plot_context.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"

class QObject;
class QWidget;

namespace analysis::dialogs::ui {

class FollowedChannelForm {
public:
    /// What the dialog's controls hold now, and shows a form in them.
    using Read = std::function<ChannelEditForm()>;
    using Show = std::function<void(const ChannelEditForm& form)>;

    FollowedChannelForm(const plot::PlotContext& context, std::int16_t channel,
                        ChannelEditFollow::Fill fill = fillChannelEdit);

    /// Marks `window` as one that shows the session's copies anew at each follow.
    static void follows(QWidget* window);

    /// Opens on the channel as it stands: the form filled from it, or none when it is gone.
    const ChannelEditForm* open();
    /// The controls the dialog reads and shows its form through; set before the first follow.
    void bind(Read read, Show show);
    /// Marks the value stored in `field` touched when the user sets `control`.
    void watch(QObject* control, const char* field);
    void touch(const char* field) { m_follow.touch(field); }

    /// The session took the file: the untouched values show it.
    void followed();
    /// The form as filled, the untouched values as last followed.
    const ChannelEditForm& filled() const { return m_follow.filled(); }
    const core::ChannelRecord* channel() const;

    /// OK: the user's values of `scope` into the channel records; with `storeDefault`, into the
    /// descriptor too, over the file as it stands (`title` names the boxes). True when the edit
    /// stands.
    bool save(EditScope scope, bool storeDefault, const char* title);
    /// The same for a write of the dialog's own: `write` stores the user's values (`shown`, those
    /// the user touched in `touched`) with `intent`, over the file as it stands.
    using Write = std::function<platform::Status(platform::WriteIntent intent, const ChannelEditForm& shown,
                                                 std::span<const std::string> touched)>;
    bool store(const Write& write, const char* title);

private:
    /// Reads the file as it stands now into the session and follows it.
    void followNow();

    plot::PlotContext m_context;
    std::int16_t m_channel;
    ChannelEditFollow::Fill m_fill;
    ChannelEditFollow m_follow;
    Read m_read;
    Show m_show;
};

}  // namespace analysis::dialogs::ui
