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

#include "platform/core/file_state.h"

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

/// A car file the password could not be written into, and why.
struct PasswordUpdateFailure {
    int car = 0;
    std::string path;
    std::string reason;
};

/// Writes the 8 stored bytes into every car file 1..10 of the setup folder that is there, each
/// file replaced whole through a temporary file so that none is left half written and every
/// other byte stays. Only a car image of this suite is written (the reader of car files
/// decides), and only over the version read. Missing car files are skipped, never created;
/// every other file not updated (a link to nothing, a folder, no car image, a failed write) is
/// returned with its reason and keeps its old password.
/// `ownCar` (1..10, 0 for none) is a car whose file the caller writes itself right after, with
/// the record that already holds the password; it is left to that save. `written`, where given,
/// is told every file written, so that PutPasswordsBack can undo the change.
struct PasswordWritten {
    int car = 0;
    platform::FileState state;  // the file as written
    PasswordBytes old{};        // the password it held before
};
std::vector<PasswordUpdateFailure> UpdateAllPasswords(std::string_view setupDirectory,
                                                      const PasswordBytes& stored, int ownCar = 0,
                                                      std::vector<PasswordWritten>* written = nullptr);
/// Gives every file UpdateAllPasswords wrote its old password back, going only over the file as it
/// was written. The files not put back, with the reason (a file changed since, a failed write).
std::vector<PasswordUpdateFailure> PutPasswordsBack(const std::vector<PasswordWritten>& written);

/// The lines that name each car file not updated and why, one a line.
std::string describePasswordFailures(const std::vector<PasswordUpdateFailure>& failures);
/// The lines that name each car file PutPasswordsBack could not put back and why, one a line.
std::string describePasswordsNotPutBack(const std::vector<PasswordUpdateFailure>& failures);

}  // namespace shared
