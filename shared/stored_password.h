#pragma once
// The password every car file carries at 0x2F6: at most 8 characters, upper case, padded
// with blanks to 8 and scrambled by XOR with the first 8 characters of a key text. The key
// is a setting of the suite ("Login", "ScrambleKey") whose default every copy of the suite
// shares; the programs never show or log the password.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class SettingsStore;
}

namespace shared {

struct CarConfig;

using PasswordBytes = std::array<std::uint8_t, 8>;

/// The scramble key from the settings, with the suite's default.
std::string loadScrambleKey(const platform::SettingsStore& settings);

/// The stored form of a password (UTF-8, already upper-cased): its Windows-1252 bytes cut or
/// padded with blanks to 8, each XOR-ed with the key's character at the same place.
PasswordBytes scramblePassword(std::string_view password, std::string_view key);
/// The 8 characters of a stored password as UTF-8, trailing blanks included.
std::string unscramblePassword(const PasswordBytes& stored, std::string_view key);

/// The stored password of a record, 8 characters with its trailing blanks.
std::string GetStoredPassword(const CarConfig& record, std::string_view key);
/// Stores a password (already upper-cased) into a record; nothing is written to disk.
void SetStoredPassword(CarConfig& record, std::string_view password, std::string_view key);

/// Writes the 8 stored bytes into every existing car file 1..10 of the setup folder, each
/// file replaced whole through a temporary file so that none is left half written. Missing
/// car files are skipped, never created. Returns the car numbers whose files could not be
/// updated (empty when all went well); those keep their old password.
std::vector<int> UpdateAllPasswords(std::string_view setupDirectory, const PasswordBytes& stored);

}  // namespace shared
