#pragma once
// How a window stores channel descriptors: the write goes only over records that are still what
// the window read; where one changed since (another program saved it) or the file was read only
// in part, the one box names the file and the record, and only Yes writes the window's records.

#include <functional>

#include <QString>

#include "platform/core/file_state.h"
#include "platform/core/result.h"
#include "shared/channel_descriptors.h"

namespace shared::ui {

/// A descriptor write the window can repeat with another intent.
using DescriptorWrite = std::function<platform::Status(platform::WriteIntent)>;

/// Runs `write` as the program's own doing. A record changed meanwhile, or a file read only in
/// part, asks the one box (title `title`); Yes writes again as confirmed, No writes nothing. Any
/// other failure is said under `title` as the writers word it. The status of the last write (a
/// No gives Refused).
platform::Status saveDescriptors(const shared::ChannelDescriptorTable& table, const DescriptorWrite& write,
                                 const QString& title = QStringLiteral("Save File"));

}  // namespace shared::ui
