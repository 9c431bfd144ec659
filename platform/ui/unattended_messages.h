#pragma once
// Unattended runs of a program (the end-to-end tests) name a file in QUORVANE_MESSAGE_LOG:
// each message box is then appended to it as "title: text" and answered with its default
// button, as Enter would answer it, instead of waiting for a user: a box that asks before a
// file is replaced (No by default) keeps the file.

#include <memory>

#include "platform/ui/message_box.h"

namespace platform::ui {

/// The handler that logs and answers every message box while it lives, or nothing when the
/// variable is not set. A program keeps it for its whole run.
std::unique_ptr<ScopedMessageHandler> unattendedMessageLog();

}  // namespace platform::ui
