#pragma once
// How the radio server shows its messages: always on standard error, and in a message box
// (title "beamhub", error icon) on the GUI thread when a screen is there to answer it; a
// desktop without a notification area still gets its boxes. Messages of the receive thread
// are handed to the GUI thread and do not hold up reading.

#include <QObject>

#include "beamhub/radio_server.h"

namespace beamhub::ui {

/// False on the platforms without a screen (offscreen, minimal), where a box would wait
/// for an answer that never comes, unless an unattended run answers every box.
bool CanShowMessageBoxes(bool unattended = false);

/// How a message's box stands: waiting for its answer (a failure after which the program ends),
/// or as a notice that waits for nobody while the server goes on serving.
enum class ReportKind { Answered, Notice };

/// A reporter for the radio server; `context` lives on the GUI thread as long as the server.
MessageReporter MakeMessageReporter(QObject& context, bool showBoxes, ReportKind kind = ReportKind::Answered);

}  // namespace beamhub::ui
