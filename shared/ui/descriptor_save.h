#pragma once
// How a window stores channel descriptors: the write goes only over records that are still what
// the window read; where one changed since (another program saved it) or the file was read only
// in part, the one box names the file and the record, and only Yes writes the window's records.

#include <functional>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/channel_descriptors.h"

namespace shared::ui {

/// A descriptor write the window can repeat with another intent.
using DescriptorWrite = std::function<platform::Status(const platform::WriteIntent&)>;

/// Runs `write` as the program's own doing. Records changed meanwhile, or a file read only in
/// part, ask the one box (title `title`), which names every record; Yes writes again confirming
/// what the box showed, No writes nothing, and what changed while the box was open is asked about
/// in turn. Any other failure is said under `title` as the writers word it. The status of the last
/// write (a No gives Refused).
platform::Status saveDescriptors(const shared::ChannelDescriptorTable& table, const DescriptorWrite& write,
                                 const QString& title = QStringLiteral("Save File"));

/// What saveGroupNames came to: the status of the last write (Refused where the user said No to
/// every box and nothing else was left to write) and the groups the user said No to, whose names
/// the file keeps.
struct GroupNamesSave {
    platform::Status status;
    std::vector<std::size_t> leftOut;
    bool allWritten() const { return status.ok() && leftOut.empty(); }
};

/// Writes the group names held in `table` (WriteChannelGroups). A group another program renamed
/// meanwhile that the window renamed too is asked about in a box of its own, naming the group and
/// both names as the window shows them: Yes writes the window's name over the other program's, No
/// leaves the file's name (the table takes it again), and each group no box named is written all
/// the same. A file read only in part asks first, as saveDescriptors does; any other failure is
/// said under `title`, after `failureWords` where the program words it so.
GroupNamesSave saveGroupNames(shared::ChannelDescriptorTable& table, std::string_view setupDirectory,
                              const QString& title = QStringLiteral("Save File"),
                              std::string_view failureWords = {});

}  // namespace shared::ui
