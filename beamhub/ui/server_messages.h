#pragma once
// How the radio server shows its messages: always on standard error, and in a box (title
// "beamhub") on the GUI thread when a screen is there to answer it; a desktop without a
// notification area still gets its boxes. A failure that ends the program waits for its answer,
// with the error icon; what the server serves past is a notice with the warning icon that waits
// for nobody. Messages of the receive thread are handed to the GUI thread and do not hold up
// reading.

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
