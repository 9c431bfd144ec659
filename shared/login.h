#pragma once
// Access levels of the two GUI programs and the password rules of the login and of the
// password that every car file carries.
//
// The login passwords of the two upper levels are settings of the suite (section "Login");
// they are compared, never shown, logged or written by the programs.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class SettingsStore;
}

namespace shared {

enum class Access : std::int16_t { Anyone = 0, EngineBuilder = 1, Technician = 2, Supervisor = 3 };
inline constexpr int kAccessLevelCount = 4;

/// The current access level 0..3: 0 at every start, changed only by the login.
extern std::int16_t AccessLevel;
/// The four level names, filled by LoadAccessNames.
extern std::array<std::string, kAccessLevelCount> AccessNames;

/// Fills AccessNames: "Anyone", "Engine Builder", "ZAQ Technician", "Supervisor".
void LoadAccessNames();

/// The passwords the login accepts for the two upper levels.
struct LoginPasswords {
    std::string technician;               // level 2
    std::vector<std::string> supervisor;  // level 3, any of them
};

/// Settings section and value names of the login passwords and their defaults.
inline constexpr std::string_view kLoginSection = "Login";
inline constexpr std::string_view kTechnicianPasswordName = "TechnicianPassword";
inline constexpr std::string_view kSupervisorPasswordName = "SupervisorPassword";
inline constexpr std::string_view kSupervisorPassword2Name = "SupervisorPassword2";
inline constexpr std::string_view kScrambleKeyName = "ScrambleKey";

/// Reads the login passwords from the settings, each with its default.
LoginPasswords loadLoginPasswords(const platform::SettingsStore& settings);

/// The level a login as the user of `selectedLevel` with the typed `entry` leads to, or
/// nothing when the password is refused. Levels 0 and 1 need no password; the entry is
/// upper-cased and compared exactly, without trimming.
std::optional<std::int16_t> checkLogin(int selectedLevel, std::string_view entry,
                                       const LoginPasswords& passwords);

/// Whether the old password typed in the password change dialog authorises the change for the
/// selected user: "Engine Builder" against the stored password without its trailing blanks,
/// "Supervisor" against the level-3 login passwords; every other user is refused.
bool checkOldPassword(int selectedLevel, std::string_view oldEntry, std::string_view storedPassword,
                      const LoginPasswords& passwords);

/// Whether the new password and its verification agree, without regard to letter case.
bool verifyNewPassword(std::string_view newEntry, std::string_view verification);

}  // namespace shared
