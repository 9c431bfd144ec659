#pragma once
// The install folder and the paths written the Windows way in settings and files.
// "C:\Quorvane" is the install folder $QUORVANE_HOME (default ~/Quorvane); "\" is "/".
// Files arrive from other systems with names in any case, so a name that is not found
// exactly is looked up again without regard to case.

#include <string>
#include <string_view>

namespace platform {

/// $QUORVANE_HOME, else $HOME/Quorvane; no trailing "/".
std::string installRoot();

/// The per-user configuration folder of the suite, home of the settings store and the
/// component registry: $XDG_CONFIG_HOME/Quorvane, else $HOME/.config/Quorvane, else (no
/// home at all) ./Quorvane.
std::string userConfigFolder();

/// A path as written on Windows, made a path of this system: a leading "C:\Quorvane" (any
/// case, followed by "\" or the end) becomes installRoot(); every "\" becomes "/".
std::string mapWindowsPath(std::string_view path);
/// The same with `installFolder` in place of installRoot().
std::string mapWindowsPath(std::string_view path, std::string_view installFolder);

/// The path of an existing file or folder whose components match the given ones without
/// regard to case (the exact name is preferred); the path unchanged when nothing matches.
std::string resolveExisting(std::string_view path);

}  // namespace platform
