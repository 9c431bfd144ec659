#pragma once
// The logger emulator: a logger's memory image that answers the download program's vendor
// requests as a logger does, can simulate an outing being logged, logs every request it is
// given and can be told to fail one. Its clock runs as time is given to it (tick), its state
// block reports the share of memory the held outing uses, it can play an outing as live
// values, and it can log its next outing on each configuration it receives.
//
// Address space seen by request 'A' and 'D' (16-bit addresses):
//   0x0000-0x7FFF  code memory (firmware image at 0x2000-0x7FFF, checksum word at 0x7FFE)
//   0x8000-0xBFFF  data memory page 0, the header
//   0xC000-0xFFFF  registers: 0xFE36 status (bit 0 set while logging), 0xF752 start/stop
// The state block's memory status word (offset 10) holds the share of sample memory that the
// logged data fills, in quarters of a percent (0 empty, 400 full), so the download program's
// "MEM:" shows the percent used.
// Data memory (requests 'E' and 'F' with value 0x8000 + offset, index page) is the memory
// size code x 524,288 bytes in 16,384-byte pages.
//
// Thread safety: every public member takes the logger's mutex, so a socket server thread
// and a test thread may use one logger together.

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "platform/usb/emulator_wire.h"
#include "platform/usb/usb_link.h"
#include "shared/car_config.h"
#include "tools/loggersim/recording.h"

namespace loggersim {

inline constexpr std::size_t kPageSize = shared::kMemoryPageSize;
inline constexpr std::size_t kCodeMemorySize = shared::kCodeMemorySize;
inline constexpr std::uint32_t kMemoryUnit = shared::kMemoryUnit;
using platform::usb::kFirmwareGuard;

enum class Outcome {
    Done,        // answered with the data
    Refused,     // the request stalled on the device (a failed transfer)
    ShortRead,   // answered with half the data asked for
    Stall,       // no answer at all
    Disconnect,  // the device went away
};

struct Answer {
    Outcome outcome = Outcome::Done;
    std::vector<std::uint8_t> data;
};

/// One request as the logger received it.
struct LoggedRequest {
    platform::usb::wire::Operation operation = platform::usb::wire::Operation::Describe;
    std::uint8_t requestType = 0;
    char request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint32_t length = 0;
    bool operator==(const LoggedRequest&) const = default;
};

class Logger {
public:
    Logger(std::uint16_t serial, std::uint16_t memorySizeCode);

    /// Answers one request; payload is the data stage of an OUT request or bulk write.
    Answer handle(const platform::usb::wire::RequestHead& head, std::span<const std::uint8_t> payload);

    // Faults: the n-th request from now (1 = the next one) gets the outcome; Done clears.
    void injectFault(Outcome outcome, std::uint64_t nthRequestFromNow);
    void setPlugged(bool plugged);
    /// Every bulk read of data memory that reaches the position gets the outcome (a damaged
    /// memory: each download fails there).
    void failDataReadsFrom(std::size_t position, Outcome outcome);

    /// The first request with this letter from now on gets the outcome (a logger that stops
    /// answering at the configuration that would reset it).
    void failRequest(char request, Outcome outcome);

    std::vector<LoggedRequest> requests() const;
    void clearRequests();

    /// A copy of data memory, or of a part of it.
    std::vector<std::uint8_t> dataMemory(std::size_t offset = 0, std::size_t length = SIZE_MAX) const;
    std::vector<std::uint8_t> header() const { return dataMemory(0, kPageSize); }
    /// The header page as a record.
    shared::CarConfig headerCopy() const;
    std::vector<std::uint8_t> codeMemory() const;
    /// Replaces bytes of the header page (e.g. a configuration written as config does).
    void writeHeader(std::size_t offset, std::span<const std::uint8_t> bytes);

    void setClock(std::uint16_t seconds);
    void setLogging(bool logging);
    bool logging() const;
    /// The raw 32-bit sample that a live value request answers for a channel.
    void setLiveValue(std::uint16_t channelId, std::uint32_t sample);

    /// Appends bytes to the region of logging table entry k as logging does: from the end
    /// position on, wrapping to the region's start (and raising the wrap flag) when the next
    /// entry's start is reached.
    void logBytes(std::size_t entry, std::span<const std::uint8_t> bytes);
    /// Records a beacon at a time in ms from the start of the outing.
    void addBeacon(std::uint32_t timeMs);
    void setLoggedTime(std::uint32_t ms);
    /// Lays out a logging table of (channel id, rate index, bytes per sample) entries with
    /// equal regions over the sample memory, with the magic and version of a configuration,
    /// as a configuration sent to the logger would.
    void configureTable(std::span<const std::array<std::uint16_t, 3>> entries);
    /// Logs `durationMs` of every entry of the logging table at its rate: what `source` holds
    /// of the entry's channel (see Recording::resampled), else a counting pattern; returns
    /// what each entry logged, in table order.
    std::vector<std::vector<std::uint8_t>> logOuting(std::uint32_t durationMs,
                                                     const Recording* source = nullptr);
    /// Holds a logged outing: the outing's header from byte 64 on (the configuration as it
    /// was sent, with its logging state: logged time and beacons) under the logger's own
    /// state block, its logging table laid out over the memory as `configureTable` does, and
    /// each entry's bytes logged into its region.
    void holdOuting(const shared::CarConfig& outing, std::span<const std::vector<std::uint8_t>> blocks);
    /// The outing data memory holds now: the header with each entry's logged bytes, oldest
    /// first.
    Recording heldOuting() const;

    /// The logger's time passing: the clock counts each whole second, the live values play on.
    void tick(std::uint32_t ms);
    /// Live value requests are answered from the outing, played round on the logger's time;
    /// channels it lacks answer what setLiveValue set.
    void playLive(Recording outing);
    /// After each configuration it receives the logger logs its next outing on it, as though
    /// the car had run again: the outing given here logged through the new logging table,
    /// with its logged time and beacons, and the outing number counted on. A configuration is
    /// the whole header written behind the state block with the logging state cleared, every
    /// region empty and the log book's reset time as the logger held it. The log book reset
    /// writes the header back with a new reset time, so it is none, also on a logger that
    /// holds no outing.
    void logOnEachConfiguration(Recording outing);

private:
    struct Cursor {
        bool code = false;  // code memory rather than data memory
        std::size_t position = 0;
    };
    enum class WriteTarget { None, Data, Code, LiveRequest };

    Answer respond(const platform::usb::wire::RequestHead& head, std::span<const std::uint8_t> payload);
    Answer control(const platform::usb::wire::RequestHead& head, std::span<const std::uint8_t> payload);
    Answer bulkRead(std::uint32_t length);
    Answer bulkWrite(std::span<const std::uint8_t> payload);
    std::uint8_t readAddress(std::uint32_t address) const;
    void writeAddress(std::uint16_t address, std::uint8_t byte);
    shared::CarConfig headerRecord() const;
    /// The memory status word of what the header's logging table holds.
    std::uint16_t memoryStatus(const shared::CarConfig& header) const;
    /// Stores the header with the memory status word of what its logging table holds.
    void storeHeader(shared::CarConfig header);
    void logNextOuting(const Recording& outing);
    /// Equal regions for the first `count` entries and the closing entry behind them.
    void layOutRegions(shared::CarConfig& header, std::size_t count) const;

    mutable std::mutex m_mutex;
    std::vector<std::uint8_t> m_data;
    std::vector<std::uint8_t> m_code;
    std::vector<std::uint8_t> m_registers;
    std::array<std::uint32_t, 1024> m_liveValues{};
    std::array<std::uint16_t, 16> m_liveIds{};
    std::optional<Cursor> m_readCursor;
    WriteTarget m_writeTarget = WriteTarget::None;
    std::size_t m_writePosition = 0;
    bool m_plugged = true;
    std::optional<std::pair<std::size_t, Outcome>> m_dataReadFault;
    std::optional<std::pair<char, Outcome>> m_requestFault;
    std::uint64_t m_requestCount = 0;
    std::vector<std::pair<std::uint64_t, Outcome>> m_faults;
    std::vector<LoggedRequest> m_log;
    bool m_configurationReceived = false;
    std::uint64_t m_timeMs = 0;
    std::uint32_t m_clockCarryMs = 0;
    std::optional<Recording> m_live;
    std::optional<Recording> m_nextOuting;
};

}  // namespace loggersim
