/*
 * Scrambles and unscrambles the password of a car record, and carries a changed password through
 * the ten car files of a setup folder. Scrambling and unscrambling are the same XOR over 8
 * Windows-1252 bytes, so both need the same key. UpdateAllPasswords patches the stored bytes into
 * each file's raw image and notes the state and old bytes of what it wrote; PutPasswordsBack takes
 * that list to undo the change. Both go on past a car that fails and return the failures, which
 * the describe functions turn into text.
 */
#include "shared/stored_password.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/cp1252.h"
#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"
#include "platform/core/settings_store.h"
#include "platform/core/file_state.h"
#include "shared/car_config.h"
#include "shared/car_files.h"
#include "shared/file_failure.h"
#include "shared/folder_paths.h"
#include "shared/login.h"

namespace shared {

namespace {

// Offset of the stored password in the car configuration record.
constexpr std::size_t kStoredPasswordOffset = 0x2F6;

// Only the first 8 characters of the key take part; a shorter key leaves the rest plain.
PasswordBytes keyBytes(std::string_view key) {
    PasswordBytes out{};
    // Converted first, so that a key character outside ASCII counts as one byte of the 8 and not
    // as its longer UTF-8 form.
    const std::string k = platform::fromUtf8(key);
    for (std::size_t i = 0; i < out.size() && i < k.size(); ++i) out[i] = static_cast<std::uint8_t>(k[i]);
    return out;
}

}  // namespace

std::string loadScrambleKey(const platform::SettingsStore& settings) {
    return settings.getString(kLoginSection, kScrambleKeyName, "Vq7#Rt2!Lm9$Xp4&");
}

PasswordBytes scramblePassword(std::string_view password, std::string_view key) {
    std::string plain = platform::fromUtf8(password);
    // Cuts as well as pads: "ABC" gets five blanks, a text of ten characters loses its last two.
    plain.resize(8, ' ');
    const PasswordBytes k = keyBytes(key);
    PasswordBytes out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        // With 'A' (0x41) and the key character '1' (0x31) the stored byte is 0x70.
        out[i] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(plain[i]) ^ k[i]);
    }
    return out;
}

std::string unscramblePassword(const PasswordBytes& stored, std::string_view key) {
    const PasswordBytes k = keyBytes(key);
    std::string plain(8, ' ');
    // The same XOR again restores the character: 0x70 with '1' (0x31) gives 0x41, 'A'.
    for (std::size_t i = 0; i < stored.size(); ++i) plain[i] = static_cast<char>(stored[i] ^ k[i]);
    return platform::toUtf8(plain);
}

std::string GetStoredPassword(const CarConfig& record, std::string_view key) {
    return unscramblePassword(record.StoredPassword, key);
}

void SetStoredPassword(CarConfig& record, std::string_view password, std::string_view key) {
    record.StoredPassword = scramblePassword(password, key);
}

namespace {

// A failed write in words that say what the file holds: the new bytes where they were renamed in
// before the refusal (the error says so itself).
std::string writeFailureText(const std::string& path, const platform::Error& why) {
    if (why.newBytesInPlace) return why.message;
    return "The file " + path + " was not written: " + why.message;
}

}  // namespace

std::vector<PasswordUpdateFailure> UpdateAllPasswords(std::string_view setupDirectory,
                                                      const PasswordBytes& stored, int ownCar,
                                                      std::vector<PasswordWritten>* written) {
    std::vector<PasswordUpdateFailure> failed;
    // Emptied first, so the list names only files of this run and an undo never touches those of
    // an earlier one.
    if (written) written->clear();
    for (int car = 1; car <= 10; ++car) {
        // With ownCar 0 no car is left out, since the numbers start at 1.
        if (car == ownCar) continue;
        const std::string path = carFilePath(std::string(setupDirectory), car).string();
        // Checked before the read so that a car without a file is no failure; a file that goes
        // away after this check is reported as vanished.
        if (!platform::hasEntry(path)) continue;
        auto fail = [&](const platform::FileState& state) {
            failed.push_back({car, path, state.isAbsent() ? "it vanished while read" : state.describe()});
        };
        auto bytes = platform::readFile(path);
        if (!bytes) {
            fail(readFailureState(path, bytes.error()));
            continue;
        }
        // The parsed record serves only as a check and is dropped; the change is made in the raw
        // bytes, so nothing else passes through a parse and a rewrite.
        if (auto record = parseCarFile(*bytes); !record) {
            fail(platform::FileState::unusable(path, record.message()));
            continue;
        }
        // Taken before the bytes are patched below: replaceFile needs the version that was read,
        // not the one about to be written.
        const auto state = platform::FileState::read(path, *bytes);
        PasswordBytes old{};
        // The old password must be saved before the next line overwrites it.
        std::copy_n(bytes->begin() + kStoredPasswordOffset, old.size(), old.begin());
        std::copy(stored.begin(), stored.end(), bytes->begin() + kStoredPasswordOffset);
        auto replaced = platform::replaceFile(state, *bytes, platform::WriteIntent::Own, carFileShape());
        if (!replaced)
            failed.push_back({car, path, writeFailureText(path, replaced.error())});
        else if (written)
            written->push_back({car, *replaced, old});
    }
    return failed;
}

std::vector<PasswordUpdateFailure> PutPasswordsBack(const std::vector<PasswordWritten>& written) {
    std::vector<PasswordUpdateFailure> failed;
    for (const auto& w : written) {
        const std::string& path = w.state.path;
        auto bytes = platform::readFile(path);
        // The copy below needs 0x2F6 + 8 = 766 bytes; a shorter file is reported like one that
        // cannot be read.
        if (!bytes || bytes->size() < kStoredPasswordOffset + w.old.size()) {
            failed.push_back({w.car, path, "The file " + path + " could not be read again."});
            continue;
        }
        std::copy(w.old.begin(), w.old.end(), bytes->begin() + kStoredPasswordOffset);
        // Goes by the state noted at the update, not by one of the fresh read, so a change made in
        // between is not taken for the expected version.
        auto back = platform::replaceFile(w.state, *bytes, platform::WriteIntent::Own, carFileShape());
        if (!back) failed.push_back({w.car, path, writeFailureText(path, back.error())});
    }
    return failed;
}

namespace {

std::string describeEach(const std::vector<PasswordUpdateFailure>& failures, std::string_view keeps) {
    std::string text;
    for (const auto& f : failures) {
        // The break goes before each line but the first, so the text has no trailing newline and
        // no failures give an empty text.
        if (!text.empty()) text += "\n";
        text += "Car " + std::to_string(f.car) + " keeps " + std::string(keeps) + ". " + f.reason;
    }
    return text;
}

}  // namespace

std::string describePasswordFailures(const std::vector<PasswordUpdateFailure>& failures) {
    return describeEach(failures, "its old password");
}

std::string describePasswordsNotPutBack(const std::vector<PasswordUpdateFailure>& failures) {
    return describeEach(failures, "the new password");
}

}  // namespace shared
