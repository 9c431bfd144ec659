#pragma once
// The program's help and the support mail link, opened through the desktop. The help file keeps
// its name; the help entries open the same pages as HTML beside it in the desktop's browser,
// or in the program's own help window where the desktop has none.

#include <optional>

#include <QString>
#include <QWidget>

#include <string>
#include <string_view>

namespace shared::ui {

/// The pages of the help as HTML lie in the folder beside the help file named as the file
/// without its extension: the table of contents, the index and the search page.
enum class HelpTopic { Contents, Index, Search };
std::string HelpPagePath(std::string_view helpFile, HelpTopic topic);

/// The address the support mail goes to.
inline constexpr const char* kSupportEmailAddress = "support@quorvane.com";

/// Titles of the messages shown when the help or the mail cannot be opened.
inline constexpr const char* kHelpTitle = "Help";
inline constexpr const char* kSupportEmailTitle = "E-mail Support";

/// Chooses the help file by the program's title ("Configuration", "Data Analysis", "System
/// Editor"). When it is missing, warns "Warning : No HTML Help file found" under "Load
/// Help" and gives nothing; the program goes on without help.
std::optional<QString> SetHelpFile(const QString& programTitle);

/// Opens the help at a topic: its HTML page beside the help file, in the desktop's browser, or
/// where no browser is set up, in the program's own help window. When the page is missing,
/// says so (title "Help"); false then.
bool OpenHelpPage(const QString& helpFile, HelpTopic topic);

/// Opens a new mail to the support address with the subject "support files". When nothing on
/// this desktop opens a mail link, says so (title "E-mail Support"); false then. `owner` is the
/// window the request comes from.
bool OpenSupportEmail(QWidget* owner, const QString& address = QString::fromLatin1(kSupportEmailAddress));

}  // namespace shared::ui
