#pragma once
// Storing a channel's edited settings as its default in the channel descriptor file, so the
// next outing opened starts with them. An edit changes the channel records first; when the
// file cannot be written the records get back what they held, so memory and file agree.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "analysis/core/analysis_session.h"
#include "analysis/core/outing_records.h"
#include "analysis/plot/plot_context.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/channel_descriptors.h"

namespace analysis::dialogs {

using shared::kUnableToWriteDescriptorText;

/// Copies of channel records taken before an edit, to put back when it cannot be stored.
class ChannelRecordBackup {
public:
    /// Keeps a copy of the record as it is now (the first copy of a record wins).
    void keep(core::ChannelRecord& record);
    /// Puts every kept record back.
    void restore();
    /// The copy kept of a record; none when it was not kept.
    const core::ChannelRecord* copyOf(const core::ChannelRecord* record) const;

private:
    std::vector<std::pair<core::ChannelRecord*, core::ChannelRecord>> m_copies;
};

/// When a channel's settings reach its descriptor.
enum class StoreWhen {
    Edited,          // a window that stores the channel each time: when the edit changed a setting
    NotDescriptors,  // the user's "Make Global": when the descriptor holds other settings
};

/// Writes the settings of channel `channel` of the current outing slot into its descriptor, as
/// `when` says (an edit is told from the backup's copy of the record). On failure the backup is
/// restored and the error text is kUnableToWriteDescriptorText followed by the file and the
/// reason (a refusal keeps its code and what it found), or, when the descriptor changed
/// since it was read, the write layer's text naming it (ErrorCode::Changed: the caller may ask
/// and store again confirming what the box showed).
/// An edit is told from `opened` (the channel as the window opened on it) where given.
platform::Status storeChannelDefault(const plot::PlotContext& context, std::int16_t channel,
                                     ChannelRecordBackup& backup, StoreWhen when = StoreWhen::Edited,
                                     platform::WriteIntent intent = platform::WriteIntent::Own,
                                     const core::ChannelRecord* opened = nullptr);

/// The colour picker's "Set as channel default": the current channel takes the colour and
/// its descriptor stores it; on failure the channel keeps its colour.
platform::Status setDefaultColour(const plot::PlotContext& context, std::int16_t colourIndex,
                                  platform::WriteIntent intent = platform::WriteIntent::Own);

}  // namespace analysis::dialogs
