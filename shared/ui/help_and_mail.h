#pragma once
// The program's help file and the support mail link, opened through the desktop.

#include <optional>

#include <QString>
#include <QWidget>

namespace shared::ui {

/// The address the support mail goes to.
inline constexpr const char* kSupportEmailAddress = "support@quorvane.com";

/// Chooses the help file by the program's title ("Configuration", "Data Analysis", "System
/// Editor"). When it is missing, warns "Warning : No HTML Help file found" under "Load
/// Help" and gives nothing; the program goes on without help.
std::optional<QString> SetHelpFile(const QString& programTitle);

/// Opens the help file with the desktop's viewer; false when the desktop refuses.
bool OpenHelpFile(const QString& helpFile);

/// Opens a new mail to the support address with the subject "support files". The outcome is
/// not examined. `owner` is the window the request comes from.
void OpenSupportEmail(QWidget* owner, const QString& address = QString::fromLatin1(kSupportEmailAddress));

}  // namespace shared::ui
