#pragma once
// Writing a channel's present settings back to its descriptor in the channel descriptor file,
// so outings opened later start with them.

#include <cstdint>

#include "analysis/plot/plot_context.h"
#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace analysis::plot {

/// Stores the settings of channel `channel` of the current outing slot in its descriptor
/// (the channel's DescriptorIndex) and reads the file again. Refused, with nothing written,
/// when that record no longer holds the channel; Changed, naming the record, when it changed
/// since the table read it (an intent confirming it writes over that change as the box showed it). Given the
/// record as it was `before` an edit, an edit that changed none of the settings the descriptor keeps writes
/// nothing.
platform::Status UpdateChannelDescriptor(const PlotContext& context, std::int16_t channel,
                                         const core::ChannelRecord* before = nullptr,
                                         platform::WriteIntent intent = platform::WriteIntent::Own);

/// Takes another program's save of the descriptor file, read as `now`, into the session: the table
/// becomes `now`, and each loaded outing's channel record follows its descriptor there, taking the
/// settings the file holds where the record held those of the copy it took (a setting the channel
/// changed itself stays, and a descriptor given to another name is not followed). Only reads: it
/// writes nothing. Whether any channel record changed.
bool FollowDescriptorFile(core::AnalysisSession& session, shared::ChannelDescriptorTable now);

}  // namespace analysis::plot
