#pragma once
// Writing a channel's present settings back to its descriptor in the channel descriptor file,
// so outings opened later start with them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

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

/// A descriptor a loaded channel was made from that another program gave another name: the
/// channel keeps its name and settings (a save from it is refused naming both names).
struct RenamedDescriptor {
    std::int16_t Index = 0;
    std::string ChannelName;  // the name the channel shows
    std::string FileName;     // the name the file gives the descriptor now

    bool operator==(const RenamedDescriptor&) const = default;
};

/// The same, telling the descriptors of loaded channels another program renamed in this save
/// (each once: a descriptor whose bytes this save left as they were is not told again).
bool FollowDescriptorFile(core::AnalysisSession& session, shared::ChannelDescriptorTable now,
                          std::vector<RenamedDescriptor>& renamed);

/// What a follow of the descriptor file as it stands did (FollowDescriptorFileNow).
struct DescriptorFileFollow {
    /// Nothing taken: the file could not be read now (another program's save running, the file
    /// gone), and is followed again later.
    bool again = false;
    /// The session took the file.
    bool taken = false;
    /// A loaded outing's channel record changed as it took the file.
    bool channelsChanged = false;
    /// Another program left the file unusable (cut short, garbled): the session's table keeps what
    /// was read before, under this state, and a save over the file asks first.
    std::optional<platform::FileState> unusable;
};

/// Takes the descriptor file as a follow read it again (`now`, shared::readFollowedDescriptors, read
/// off the window's thread) into the session (FollowDescriptorFile, telling the `renamed`
/// descriptors), every follow of it by the same rule.
DescriptorFileFollow FollowDescriptorFileRead(core::AnalysisSession& session, shared::FollowedDescriptors now,
                                              std::vector<RenamedDescriptor>& renamed);
/// Reads the descriptor file as it stands, off the window's thread with a bound (the file may stand
/// on a share), and takes it into the session as FollowDescriptorFileRead does. A file whose share
/// does not answer in time is not read: nothing is taken, and it is followed again later.
DescriptorFileFollow FollowDescriptorFileNow(core::AnalysisSession& session,
                                             std::vector<RenamedDescriptor>& renamed);

/// What the status bar says of a renamed descriptor.
std::string renamedDescriptorText(const RenamedDescriptor& renamed);

/// A copy of a channel record (a window's base) follows the descriptor bytes `now` as the
/// session's records do: the settings it held as the copy it took take the file's. Whether it
/// changed.
bool FollowChannelCopy(core::ChannelRecord& copy, std::span<const std::uint8_t> now);

/// The channel's settings as the 128 bytes of its descriptor (over the bytes its copy was taken
/// from): the values a save of the channel would give each field.
std::vector<std::uint8_t> ChannelDescriptorBytes(const core::ChannelRecord& channel,
                                                 const shared::ChannelDescriptorTable& table);

}  // namespace analysis::plot
