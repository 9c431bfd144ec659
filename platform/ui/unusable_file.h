#pragma once
// How a GUI program asks before a write the user asked for replaces a file that could not be
// read (platform/core/file_state.h holds the rule).

#include <optional>

#include <QString>

#include "platform/core/file_state.h"

namespace platform::ui {

/// The intent of a write the user asked for on purpose. Over a file left Unusable a box names
/// the file and why it could not be read, and asks whether `replacement` may replace it: Yes
/// gives Confirmed, No nothing (the write is not made). Any other file needs no box.
std::optional<WriteIntent> askToReplace(const FileState& state, const QString& replacement,
                                        const QString& title);

}  // namespace platform::ui
