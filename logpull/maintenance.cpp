/*
 * Carries out the maintenance commands as USB requests and reports failures through the prompts.
 * Where a bulk transfer is used, a control request goes first and names the command and address,
 * so the two cannot change places. Log book and session edits read the logger's bytes, change some
 * fields and send the block back, which keeps the other fields. Firmware takes two steps:
 * ParseHexFile builds the image, and UploadFirmware sends it.
 */
#include "logpull/maintenance.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>

#include "logpull/logger_requests.h"
#include "logpull/setup_within.h"
#include "platform/core/byte_io.h"
#include "platform/core/file_util.h"
#include "platform/core/versioned_write.h"

namespace logpull {

using platform::ErrorCode;

namespace {

// The caller passes the message text because the commands word it differently, some with a full
// stop and some without.
bool requireOnLine(const CUsbDevice& device, UserPrompts& prompts, const char* text) {
    if (!device.onLine()) {
        prompts.message(text);
        return false;
    }
    return true;
}

}  // namespace

bool InitializeLcu(CUsbDevice& device, UserPrompts& prompts, std::uint16_t number) {
    shared::CarConfig state{};
    // Code 2 stands for 2 x 524,288 = 1,048,576 bytes of data memory. The other fields of the
    // state block are sent as zeros, so whatever the logger kept there is replaced.
    state.MemorySizeCode = 2;
    state.LoggerSerial = number;
    const std::vector<std::uint8_t> block = partOfRecord(state, 0, kStateBlockSize);
    // 0x8000 addresses byte 0 of the header, just as 0x8040 addresses byte 64. If the control
    // request fails, no bytes are written.
    if (!device.ControlOut('F', 0x8000, 0) || !device.BulkWrite(block)) {
        prompts.message(withSystemText("Failed to initialize LCU.", device));
        return false;
    }
    return true;
}

// Answering no returns false without a message, just as a failure returns false after one.
bool ResetLogbook(CUsbDevice& device, UserPrompts& prompts, const platform::LocalTime& now) {
    if (!requireOnLine(device, prompts, "LCU is off-line.")) return false;
    if (!prompts.askYesNo("Reset engine logbook. Do you want to continue ?", DefaultAnswer::Yes))
        return false;
    shared::CarConfig header{};
    // The whole record has to be read first: WriteConfiguration sends everything from byte 64 on,
    // so a record that was not filled would wipe the configuration with zeros.
    bool ok = ReadHeader(device, header);
    if (ok) {
        const auto resetTime = fileTimeWords(platform::windowsFileTime(now));
        // This field and those cleared below lie beyond byte 64, inside the part that
        // WriteConfiguration sends.
        header.LoggerCounters = {};  // 0x56, 32 bytes
        // 0x80 and 0x84 cleared, the reset time at 0x88, 0x90 and 0x94 cleared
        header.EngineLogbookTotals = {0, 0, resetTime[0], resetTime[1], 0, 0};
        header.EngineLogbookWord = 0;       // 0x98
        header.EngineLogbookReserved = {};  // 0x9A
        header.EngineLogbookCounters = {};  // 0xA0, 96 bytes
        ok = WriteConfiguration(device, header);
    }
    if (!ok) prompts.message("Failed to reset logbook");
    return ok;
}

namespace {

// The session block is header bytes 64..127.
constexpr std::size_t kSessionBlockAt = 0x40;

}  // namespace

// Session, outing and lap are stored counting from 0 and shown counting from 1. With BeaconCount 3
// and LapNumber 2 the lap shown is 3 + 2 + 1 = 6.
SessionValues SessionBlock::shown() const {
    const shared::CarConfig r = recordWithPart(bytes, kSessionBlockAt);
    // The record's fields are signed, but the counters are read as 0 to 65,535: a stored -1 shows
    // as 65,535 before the 1 is added.
    auto u16 = [](std::int16_t v) { return static_cast<int>(static_cast<std::uint16_t>(v)); };
    return {u16(r.SessionNumber) + 1, u16(r.OutingNumber) + 1, u16(r.BeaconCount) + u16(r.LapNumber) + 1,
            u16(r.PaceLaps)};
}

// Reverses shown(). The block must already hold the logger's bytes, because the fields not edited
// are carried over from it.
void SessionBlock::apply(const SessionValues& v) {
    shared::CarConfig r = recordWithPart(bytes, kSessionBlockAt);
    auto word = [](int value) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(std::max(value, 0)));
    };
    r.SessionNumber = word(v.session - 1);
    r.OutingNumber = word(v.outing - 1);
    // BeaconCount stays as it is and LapNumber takes the difference: a lap of 6 with 3 beacons
    // stores 2. A lap of 2 would give -2, is stored as 0 and then shows as 4.
    r.LapNumber = word(v.lapCount - static_cast<std::uint16_t>(r.BeaconCount) - 1);
    r.PaceLaps = word(v.paceLaps);
    const std::vector<std::uint8_t> part = partOfRecord(r, kSessionBlockAt, bytes.size());
    std::copy(part.begin(), part.end(), bytes.begin());
}

std::optional<SessionBlock> ReadSessionData(CUsbDevice& device, UserPrompts& prompts) {
    if (!requireOnLine(device, prompts, "LCU is off-line")) return std::nullopt;
    SessionBlock block;
    // The 64 bytes arrive with the control request itself, so no bulk read follows.
    if (!device.ControlIn('A', 0x8040, 0, 64, block.bytes.data())) {
        prompts.message("Failed to read session data");
        return std::nullopt;
    }
    return block;
}

// Replaces all 64 bytes in the logger, so the block should come from ReadSessionData and be
// changed through apply.
bool WriteSessionData(CUsbDevice& device, UserPrompts& prompts, const SessionBlock& block) {
    if (!device.ControlOut('F', 0x8040, 0) || !device.BulkWrite(block.bytes)) {
        prompts.message(withSystemText("Failed to update session data", device));
        return false;
    }
    return true;
}

namespace {

// Writes a command's output file anew off the window's thread, within the bound, its folder's
// names matched without regard to case: whether it was written, or nothing when the folder's
// share did not answer (`silent` then says so).
std::optional<bool> writeOutputWithin(const std::string& path, std::vector<std::uint8_t> bytes,
                                      std::string& silent) {
    const std::string folder = folderOf(path);
    const std::string name = std::filesystem::path(path).filename().string();
    // The work holds its own copies of the folder, name and bytes, since it runs on another thread
    // and must not refer to this call's locals.
    return writeSetupWithin(
        "The folder", folder, "The file", path,
        [folder, name, bytes = std::move(bytes)] {
            // The folder is resolved inside the work because looking it up touches the share and
            // may wait too.
            const std::string target = platform::resolveExisting(folder) + "/" + name;
            return platform::replaceAsAsked(target, bytes).ok();
        },
        silent);
}

}  // namespace

bool ExtractSetup(CUsbDevice& device, UserPrompts& prompts, const std::string& path) {
    if (!requireOnLine(device, prompts, "LCU is off-line.")) return false;
    if (!prompts.askYesNo("Extract logger setup. Do you want to continue ?", DefaultAnswer::Yes))
        return false;
    shared::CarConfig header{};
    // The header is read before the output file is touched, so a failed read leaves an existing
    // file as it was.
    if (!ReadHeader(device, header)) {
        prompts.message("Failed to read header");
        return false;
    }
    std::string silent;
    const auto written = writeOutputWithin(path, header.toBytes(), silent);
    if (!written || !*written) {
        // This tests whether there is an answer at all, not whether the write succeeded: an empty
        // result means the share stayed silent, and that text is added.
        prompts.message(written ? "Failed to open output file" : "Failed to open output file\n" + silent);
        return false;
    }
    return true;
}

namespace {

// Gives -1 for a character that is not a hex digit. The cast is needed because toupper is
// undefined for negative char values.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const int u = std::toupper(static_cast<unsigned char>(c));
    return (u >= 'A' && u <= 'F') ? u - 'A' + 10 : -1;
}

platform::Result<std::vector<std::uint8_t>> badLine(int line, const std::string& why) {
    return platform::Result<std::vector<std::uint8_t>>::fail(
        ErrorCode::BadFormat, "Invalid hex file: line " + std::to_string(line) + " " + why + ".");
}

}  // namespace

// Bytes the file does not mention stay 0, and logger address 0x2010 lands at image offset 0x10.
// Lines that do not start with a colon are skipped.
platform::Result<std::vector<std::uint8_t>> ParseHexFile(const std::string& text) {
    std::vector<std::uint8_t> image(kFirmwareImageSize, 0);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] != ':') continue;
        // The shortest record is a colon and five bytes of two digits: count, two address bytes,
        // type and checksum, 11 characters. Whole bytes after the colon make the length odd.
        if (line.size() < 11 || line.size() % 2 == 0) return badLine(number, "is too short");
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 1; i + 1 < line.size(); i += 2) {
            const int hi = hexValue(line[i]);
            const int lo = hexValue(line[i + 1]);
            if (hi < 0 || lo < 0) return badLine(number, "holds a character that is not hexadecimal");
            bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
        }
        const std::size_t length = bytes[0];
        if (bytes.size() != length + 5) return badLine(number, "does not match its byte count");
        std::uint8_t sum = 0;
        for (std::uint8_t b : bytes) sum = static_cast<std::uint8_t>(sum + b);
        // A record's bytes, checksum included, add up to 0 modulo 256: in ":00000001FF" 1 + 255 =
        // 256.
        if (sum != 0) return badLine(number, "has a wrong checksum");
        const std::uint32_t address = (bytes[1] << 8) | bytes[2];
        const std::uint8_t type = bytes[3];
        const auto data = std::span(bytes).subspan(4, length);
        if (type == 0x01) break;  // end of file
        if (type == 0x02 || type == 0x04) {
            // Types 2 and 4 set a base for later addresses. A base of 0 changes nothing and is
            // accepted.
            if (std::any_of(data.begin(), data.end(), [](std::uint8_t b) { return b != 0; })) {
                return badLine(number, "moves the address beyond the logger's code memory");
            }
            continue;
        }
        if (type == 0x03 || type == 0x05) continue;  // start address: nothing to load
        if (type != 0x00) return badLine(number, "has an unknown record type");
        // Only the start address decides whether a record is used; those outside the range are
        // dropped without an error.
        if (address < 0x2000 || address >= 0x7FF0) continue;
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t offset = address - 0x2000 + i;
            // A record that starts just below 0x7FF0 can run past the end of the image, so each
            // byte is checked.
            if (offset < image.size()) image[offset] = data[i];
        }
    }
    std::uint16_t checksum = 0;
    // Adds the 12,287 words before the last one, modulo 65,536.
    for (std::size_t i = 0; i + 1 < kFirmwareImageSize - 2; i += 2) {
        checksum = static_cast<std::uint16_t>(checksum + platform::ByteReader(image, i).u16());
    }
    // The sum goes into the last two bytes, low half first, over anything the file put there:
    // 0x1234 is stored as 34 12.
    image[kFirmwareImageSize - 2] = static_cast<std::uint8_t>(checksum);
    image[kFirmwareImageSize - 1] = static_cast<std::uint8_t>(checksum >> 8);
    return image;
}

// The size is not checked here; the image is expected to start at logger address 0x2000, as
// ParseHexFile builds it.
bool UploadFirmware(CUsbDevice& device, UserPrompts& prompts, std::span<const std::uint8_t> image) {
    if (!device.ControlOut('H', 0x2000, platform::usb::kFirmwareGuard)) {
        prompts.message(withSystemText("Failed to send a command to logger.", device));
        return false;
    }
    if (!device.BulkWrite(image)) {
        prompts.message(withSystemText("Failed to write to logger.", device));
        return false;
    }
    return true;
}

// The file receives the bytes just as they were read, not lines of hex text.
bool ReadHexFile(CUsbDevice& device, UserPrompts& prompts, const std::string& path) {
    if (!requireOnLine(device, prompts, "LCU is off-line")) return false;
    std::vector<std::uint8_t> code(kCodeMemorySize);
    if (!device.ControlOut('E', 0, 0)) {
        prompts.message(withSystemText("Failed to send a command to logger.", device));
        return false;
    }
    if (!device.BulkRead(code)) {
        prompts.message(withSystemText("Failed to read logger.", device));
        return false;
    }
    std::string silent;
    const auto written = writeOutputWithin(path, code, silent);
    if (!written || !*written) {
        prompts.message(written ? "Failed to create output file."
                                : "Failed to create output file.\n" + silent);
        return false;
    }
    prompts.message("Hex file successfully downloaded.", MessageIcon::Information);
    return true;
}

bool StartLogger(CUsbDevice& device, UserPrompts& prompts, bool on) {
    // The on or off value travels in the request itself, so no bulk transfer follows.
    if (!device.ControlOut('D', 0xF752, on ? 128 : 0)) {
        prompts.message("Failed to write data to LCU.");
        return false;
    }
    return true;
}

}  // namespace logpull
