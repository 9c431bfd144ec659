/*
 * Decides whether typed text opens an access level or authorises a password change. The passwords
 * the two upper levels accept travel in a LoginPasswords value, which loadLoginPasswords fills
 * from the settings and the caller hands to each check. The checks only return their verdict:
 * AccessLevel stays as it is, and setting it is left to the caller.
 */
#include "shared/login.h"

#include <algorithm>

#include "platform/core/cp1252.h"
#include "platform/core/settings_store.h"

namespace shared {

std::int16_t AccessLevel = 0;
std::array<std::string, kAccessLevelCount> AccessNames;

void LoadAccessNames() { AccessNames = {"Anyone", "Engine Builder", "ZAQ Technician", "Supervisor"}; }

LoginPasswords loadLoginPasswords(const platform::SettingsStore& settings) {
    LoginPasswords p;
    p.technician = settings.getString(kLoginSection, kTechnicianPasswordName, "BLUFERNO");
    p.supervisor.push_back(settings.getString(kLoginSection, kSupervisorPasswordName, "QWELBRIX"));
    p.supervisor.push_back(settings.getString(kLoginSection, kSupervisorPassword2Name, "MOSKVIT"));
    return p;
}

namespace {

// The caller passes `upper` already upper-cased; each password is upper-cased here, so letter case
// in the settings does not matter. An empty password in the list matches nothing, so an empty
// entry is refused even then.
bool matchesAny(const std::string& upper, const std::vector<std::string>& passwords) {
    return std::any_of(passwords.begin(), passwords.end(),
                       [&](const std::string& p) { return !p.empty() && upper == platform::upperCase(p); });
}

}  // namespace

std::optional<std::int16_t> checkLogin(int selectedLevel, std::string_view entry,
                                       const LoginPasswords& passwords) {
    const std::string upper = platform::upperCase(entry);
    switch (static_cast<Access>(selectedLevel)) {
    case Access::Anyone:
    case Access::EngineBuilder: return static_cast<std::int16_t>(selectedLevel);
    case Access::Technician:
        if (matchesAny(upper, {passwords.technician})) return static_cast<std::int16_t>(selectedLevel);
        return std::nullopt;
    case Access::Supervisor:
        if (matchesAny(upper, passwords.supervisor)) return static_cast<std::int16_t>(selectedLevel);
        return std::nullopt;
    }
    // Reached by a number that names no level, such as 4: the cast to Access accepts it, no case
    // takes it, and the login is refused.
    return std::nullopt;
}

bool checkOldPassword(int selectedLevel, std::string_view oldEntry, std::string_view storedPassword,
                      const LoginPasswords& passwords) {
    const std::string upper = platform::upperCase(oldEntry);
    switch (static_cast<Access>(selectedLevel)) {
    case Access::EngineBuilder: {
        return upper == platform::trimRight(storedPassword);
    }
    case Access::Supervisor: return matchesAny(upper, passwords.supervisor);
    default: return false;
    }
}

bool verifyNewPassword(std::string_view newEntry, std::string_view verification) {
    return platform::upperCase(newEntry) == platform::upperCase(verification);
}

}  // namespace shared
