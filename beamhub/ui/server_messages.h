#pragma once
// How the radio server shows its messages: always on standard error, and in a message box
// (title "beamhub", error icon) on the GUI thread when a desktop is there to answer it.
// Messages of the receive thread are handed to the GUI thread and do not hold up reading.

#include <QObject>

#include "beamhub/radio_server.h"

namespace beamhub::ui {

/// A reporter for the radio server; `context` lives on the GUI thread as long as the server.
MessageReporter MakeMessageReporter(QObject& context, bool showBoxes);

}  // namespace beamhub::ui
