#include "shared/login.h"

#include <algorithm>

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

std::string upperCaseEntry(std::string_view entry) {
    std::string out;
    out.reserve(entry.size());
    for (std::size_t i = 0; i < entry.size(); ++i) {
        const auto c = static_cast<unsigned char>(entry[i]);
        if (c >= 'a' && c <= 'z') {
            out.push_back(static_cast<char>(c - 'a' + 'A'));
        } else if (c == 0xC3 && i + 1 < entry.size()) {
            // U+00E0..U+00FE (but not the division sign U+00F7) have capitals 0x20 below.
            auto next = static_cast<unsigned char>(entry[i + 1]);
            if (next >= 0xA0 && next <= 0xBE && next != 0xB7) next = static_cast<unsigned char>(next - 0x20);
            out.push_back(static_cast<char>(c));
            out.push_back(static_cast<char>(next));
            ++i;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

namespace {

bool matchesAny(const std::string& upper, const std::vector<std::string>& passwords) {
    return std::any_of(passwords.begin(), passwords.end(),
                       [&](const std::string& p) { return !p.empty() && upper == upperCaseEntry(p); });
}

}  // namespace

std::optional<std::int16_t> checkLogin(int selectedLevel, std::string_view entry,
                                       const LoginPasswords& passwords) {
    const std::string upper = upperCaseEntry(entry);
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
    return std::nullopt;
}

bool checkOldPassword(int selectedLevel, std::string_view oldEntry, std::string_view storedPassword,
                      const LoginPasswords& passwords) {
    const std::string upper = upperCaseEntry(oldEntry);
    switch (static_cast<Access>(selectedLevel)) {
    case Access::EngineBuilder: {
        std::string_view stored = storedPassword;
        while (!stored.empty() && stored.back() == ' ') stored.remove_suffix(1);
        return upper == stored;
    }
    case Access::Supervisor: return matchesAny(upper, passwords.supervisor);
    default: return false;
    }
}

bool verifyNewPassword(std::string_view newEntry, std::string_view verification) {
    return upperCaseEntry(newEntry) == upperCaseEntry(verification);
}

}  // namespace shared
