/*
 * Emulates a logger in memory: data memory with the header in its first page, code memory and
 * registers. handle passes a request through the injected faults to control, bulkRead or
 * bulkWrite; a control request sets the read cursor or write target that bulk transfers then use.
 * logBytes fills the sample regions as rings, with their positions kept in the header's logging
 * table. m_mutex guards this state: headerRecord, storeHeader and respond rely on the caller to
 * hold it, while logBytes, addBeacon and setLoggedTime lock it themselves.
 */
#include "tools/loggersim/logger.h"

#include <algorithm>

#include "platform/core/byte_io.h"
#include "platform/core/cp1252.h"
#include "shared/car_config.h"
#include "shared/engine_logbook.h"

namespace loggersim {

namespace {

using platform::usb::wire::Operation;
using platform::usb::wire::RequestHead;

constexpr std::uint16_t kRegistersBase = 0xC000;
constexpr std::uint16_t kStatusRegister = 0xFE36;
constexpr std::uint16_t kStartRegister = 0xF752;
constexpr std::uint16_t kLiveRequestRegister = 0xF710;
constexpr std::uint16_t kFirmwareBase = 0x2000;
constexpr std::size_t kMemoryStatusOffset = 10;

// Samples per second by rate code, so code 2 is 200 Hz; logOuting takes a code past the end as 0
// Hz and logs no samples.
constexpr std::array<std::uint32_t, 10> kRateHz{1000, 500, 200, 100, 50, 20, 10, 5, 2, 1};

// Position in data memory: page times kPageSize plus the offset word with kOffsetBit taken off,
// kept to 16 bits.
std::size_t toPosition(std::uint16_t offsetWord, std::uint16_t page) {
    return static_cast<std::size_t>(page) * kPageSize +
           static_cast<std::uint16_t>(offsetWord - shared::kOffsetBit);
}

// Entry k's region of data memory: where it starts, where its data ends and where the next
// entry's region starts; nothing when the table has no entry k + 1 or the places disagree.
struct Region {
    std::size_t Start = 0;
    std::size_t End = 0;
    std::size_t Next = 0;
};
std::optional<Region> regionOf(const shared::CarConfig& h, std::size_t k, std::size_t memorySize) {
    const auto current = h.loggingEntry(k);
    const auto following = h.loggingEntry(k + 1);
    if (!current || !following) return std::nullopt;
    const Region r{toPosition(current->StartOffset, current->StartPage),
                   toPosition(current->EndOffset, current->EndPage),
                   toPosition(following->StartOffset, following->StartPage)};
    // End may equal Start but not Next, since logBytes moves an end that reaches Next back to
    // Start: a region from 100 to 108 has ends 100 to 107.
    if (r.Next <= r.Start || r.Next > memorySize || r.End < r.Start || r.End >= r.Next) return std::nullopt;
    return r;
}

// A configuration as the download program sends it: the logging state cleared (nothing
// logged, no beacon, no wrap) and every region of the logging table empty, its end at its
// start.
bool loggingStateCleared(const shared::CarConfig& h) {
    if (h.LoggedTime != 0 || h.StateLong44 != 0 || h.WrapCount != 0 || h.BeaconCount != 0 || h.WrapTime != 0)
        return false;
    const auto counted = h.checkedLoggingTableCount();
    if (!counted) return false;
    for (std::size_t k = 0; k < counted.value(); ++k) {
        const auto e = h.loggingEntry(k);
        if (!e || e->StartOffset != e->EndOffset || e->StartPage != e->EndPage) return false;
    }
    return true;
}

// When the engine log book was last reset (0x88, a file time in two halves).
std::array<std::int32_t, 2> logbookResetTime(const shared::CarConfig& h) {
    using Total = shared::EngineLogbookTotal;
    return {h.EngineLogbookTotals[Total::kStartTimeLow], h.EngineLogbookTotals[Total::kStartTimeHigh]};
}

void placeAt(shared::LoggingTableEntry& e, bool start, std::size_t position) {
    const auto at = shared::encodeMemoryPosition(static_cast<std::uint32_t>(position), kPageSize);
    (start ? e.StartOffset : e.EndOffset) = at.Offset;
    (start ? e.StartPage : e.EndPage) = at.Page;
}

}  // namespace

Logger::Logger(std::uint16_t serial, std::uint16_t memorySizeCode)
    : m_data(static_cast<std::size_t>(memorySizeCode) * kMemoryUnit, 0), m_code(kCodeMemorySize, 0),
      m_registers(0x10000 - kRegistersBase, 0) {
    // The header takes the first page and memoryStatus divides by what is left, so at least one
    // page must remain for samples.
    if (m_data.size() < 2 * kPageSize) {
        m_data.resize(2 * kPageSize, 0);
    }
    shared::CarConfig h = headerRecord();
    h.MemorySizeCode = memorySizeCode;
    h.LoggerSerial = serial;
    storeHeader(h);
}

// After 5 requests, 2 sets the fault on request 7; 0 counts as 1. Done drops the faults waiting
// here, not those of failDataReadsFrom or failRequest.
void Logger::injectFault(Outcome outcome, std::uint64_t nthRequestFromNow) {
    std::lock_guard lock(m_mutex);
    if (outcome == Outcome::Done) {
        m_faults.clear();
        return;
    }
    m_faults.emplace_back(m_requestCount + std::max<std::uint64_t>(nthRequestFromNow, 1), outcome);
}

void Logger::setPlugged(bool plugged) {
    std::lock_guard lock(m_mutex);
    m_plugged = plugged;
}

// Stays in force after it strikes, unlike the other faults; a second call replaces the first.
// bulkRead applies it to data memory only.
void Logger::failDataReadsFrom(std::size_t position, Outcome outcome) {
    std::lock_guard lock(m_mutex);
    m_dataReadFault.emplace(position, outcome);
}

// Fails the next request that carries this letter, once; a second call before then replaces the
// first.
void Logger::failRequest(char request, Outcome outcome) {
    std::lock_guard lock(m_mutex);
    m_requestFault.emplace(request, outcome);
}

std::vector<LoggedRequest> Logger::requests() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

void Logger::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

// logNextOuting runs after the lock is released, because the methods it calls lock m_mutex
// themselves. The caller gets its answer only when that outing is in memory.
Answer Logger::handle(const RequestHead& head, std::span<const std::uint8_t> payload) {
    std::optional<Recording> next;
    Answer given;
    {
        std::lock_guard lock(m_mutex);
        given = respond(head, payload);
        if (m_configurationReceived) {
            m_configurationReceived = false;
            // A copy, so m_nextOuting stays and is logged again on the next configuration.
            next = m_nextOuting;
            // The memory status of the emptied regions; the rest stays as it was sent.
            shared::CarConfig h = headerRecord();
            // The configuration starts a new count of the engine's distance: the one sent after
            // a download took the count into the log book total.
            h.HeadLong12 = 0;
            storeHeader(h);
            const std::uint16_t status = memoryStatus(headerRecord());
            m_data[kMemoryStatusOffset] = static_cast<std::uint8_t>(status & 0xFF);
            m_data[kMemoryStatusOffset + 1] = static_cast<std::uint8_t>(status >> 8);
        }
    }
    // The configuration's answer comes once the next outing is logged on it.
    if (next) logNextOuting(*next);
    return given;
}

// Counts and logs the request first, so one that fails still appears in requests(). The letter's
// fault is tried before the numbered ones, and both before the unplugged check.
Answer Logger::respond(const RequestHead& head, std::span<const std::uint8_t> payload) {
    ++m_requestCount;
    m_log.push_back({head.operation, head.requestType, static_cast<char>(head.request), head.value,
                     head.index, head.length});
    if (m_requestFault && head.request == static_cast<std::uint8_t>(m_requestFault->first)) {
        const Outcome outcome = m_requestFault->second;
        m_requestFault.reset();
        return {outcome, {}};
    }
    bool cutShort = false;
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->first == m_requestCount) {
            const Outcome outcome = it->second;
            m_faults.erase(it);
            if (outcome != Outcome::ShortRead) {
                return {outcome, {}};
            }
            cutShort = true;
            break;
        }
    }
    Answer answer;
    if (!m_plugged) {
        answer.outcome = Outcome::Disconnect;
        return answer;
    }
    switch (head.operation) {
    case Operation::Describe: {
        answer.data.assign(18, 0);
        std::vector<std::uint8_t>& d = answer.data;
        d[0] = 18;
        d[1] = 1;  // device descriptor
        // Product id 1230, low byte first: 206 and then 4, since 4 * 256 + 206 = 1230.
        d[10] = 1230 & 0xFF;
        d[11] = 1230 >> 8;
        break;
    }
    case Operation::Control: answer = control(head, payload); break;
    case Operation::BulkRead: answer = bulkRead(head.length); break;
    case Operation::BulkWrite: answer = bulkWrite(payload); break;
    }
    // The request has taken full effect by now: a bulk read of 512 bytes gives 256 but has moved
    // the cursor by 512.
    if (cutShort && answer.outcome == Outcome::Done) {
        answer.outcome = Outcome::ShortRead;
        answer.data.resize(answer.data.size() / 2);
    }
    return answer;
}

// Serves the one-letter control requests. A letter sent in the wrong direction or with a value it
// does not accept breaks out of the switch and is answered Refused at the end.
Answer Logger::control(const RequestHead& head, std::span<const std::uint8_t> payload) {
    const bool in = (head.requestType & 0x80) != 0;
    Answer answer;
    switch (static_cast<char>(head.request)) {
    case 'A':
        if (!in) break;
        answer.data.resize(head.length);
        for (std::uint32_t i = 0; i < head.length; ++i) {
            answer.data[i] = readAddress(static_cast<std::uint32_t>(head.value) + i);
        }
        return answer;
    case 'G': {
        if (!in) break;
        std::vector<std::uint8_t> out;
        platform::ByteWriter w(out);
        for (std::uint16_t id : m_liveIds) {
            // A sample from the playing recording comes first, then the value from setLiveValue;
            // an id beyond that table gives 0.
            std::optional<std::uint32_t> played = m_live ? m_live->sampleAt(id, m_timeMs) : std::nullopt;
            w.u32(played ? *played : id < m_liveValues.size() ? m_liveValues[id] : 0);
        }
        out.resize(head.length, 0);
        answer.data = std::move(out);
        return answer;
    }
    case 'D':
        if (in) break;
        writeAddress(head.value, static_cast<std::uint8_t>(head.index));
        return answer;
    case 'E':
        if (in) break;
        if (head.value >= 0x8000) {
            if (head.value >= 0xC000) break;
            m_readCursor = Cursor{false, toPosition(head.value, head.index)};
        } else {
            m_readCursor = Cursor{true, head.value};
        }
        return answer;
    case 'F':
        if (in) break;
        // Nothing is written yet: this picks the target of the next bulk write, which clears it
        // again, so each bulk write needs its own F or H first.
        if (head.value == kLiveRequestRegister) {
            m_writeTarget = WriteTarget::LiveRequest;
        } else if (head.value >= 0x8000 && head.value < 0xC000) {
            m_writeTarget = WriteTarget::Data;
            m_writePosition = toPosition(head.value, head.index);
        } else {
            break;
        }
        (void)payload;
        return answer;
    case 'H':
        if (in || head.value != kFirmwareBase || head.index != kFirmwareGuard) break;
        m_writeTarget = WriteTarget::Code;
        m_writePosition = kFirmwareBase;
        return answer;
    default: break;
    }
    answer.outcome = Outcome::Refused;
    return answer;
}

// Reads on from the cursor set by request E and moves it by length, so reads in a row return
// memory without gaps.
Answer Logger::bulkRead(std::uint32_t length) {
    Answer answer;
    if (!m_readCursor) {
        answer.outcome = Outcome::Refused;
        return answer;
    }
    // Fails when the read touches the fault position or a later byte: with the fault at 100, 10
    // bytes from 90 pass and 11 do not. The cursor stays put.
    if (!m_readCursor->code && m_dataReadFault && m_readCursor->position + length > m_dataReadFault->first) {
        answer.outcome = m_dataReadFault->second;
        return answer;
    }
    const std::vector<std::uint8_t>& source = m_readCursor->code ? m_code : m_data;
    answer.data.assign(length, 0);
    // Past the end of memory a logger answers zeros.
    for (std::uint32_t i = 0; i < length; ++i) {
        const std::size_t p = m_readCursor->position + i;
        if (p < source.size()) answer.data[i] = source[p];
    }
    m_readCursor->position += length;
    return answer;
}

Answer Logger::bulkWrite(std::span<const std::uint8_t> payload) {
    Answer answer;
    switch (m_writeTarget) {
    case WriteTarget::None: answer.outcome = Outcome::Refused; return answer;
    case WriteTarget::LiveRequest: {
        platform::ByteReader r(payload);
        for (auto& id : m_liveIds) id = r.u16();
        break;
    }
    case WriteTarget::Data:
    case WriteTarget::Code: {
        std::vector<std::uint8_t>& target = m_writeTarget == WriteTarget::Data ? m_data : m_code;
        // True only for a data write that starts right after the logger's head block and has
        // exactly the size of the rest of the first page.
        const bool wholeHeader = m_writeTarget == WriteTarget::Data &&
                                 m_writePosition == shared::CarConfig::kLoggerHeadSize &&
                                 payload.size() == kPageSize - shared::CarConfig::kLoggerHeadSize;
        // Taken before the loop, which may overwrite the header it comes from.
        const auto heldResetTime = logbookResetTime(headerRecord());
        for (std::size_t i = 0; i < payload.size() && m_writePosition + i < target.size(); ++i) {
            target[m_writePosition + i] = payload[i];
        }
        m_writePosition += payload.size();
        // The log book reset writes the whole header back too, with the logging state as the
        // logger held it: on a logger that holds no outing that state is cleared as a
        // configuration's is. What tells them apart is the reset's time: the reset puts a new
        // one, a configuration carries the logger's own over.
        const shared::CarConfig written = headerRecord();
        m_configurationReceived =
            wholeHeader && loggingStateCleared(written) && logbookResetTime(written) == heldResetTime;
        break;
    }
    }
    m_writeTarget = WriteTarget::None;
    return answer;
}

// Code memory lies below 0x8000, the first 16 KiB of data memory from 0x8000 and the registers
// from 0xC000; data beyond that needs a bulk read.
std::uint8_t Logger::readAddress(std::uint32_t address) const {
    if (address < 0x8000) return m_code[address];
    if (address < kRegistersBase) return m_data[address - 0x8000];
    if (address <= 0xFFFF) return m_registers[address - kRegistersBase];
    return 0;
}

void Logger::writeAddress(std::uint16_t address, std::uint8_t byte) {
    if (address < 0x8000) {
        m_code[address] = byte;
    } else if (address < kRegistersBase) {
        m_data[address - 0x8000u] = byte;
    } else {
        m_registers[address - kRegistersBase] = byte;
        // Bit 7 of the start register drives the status: 0x80 makes it 0x01, which logging() sees
        // through its mask 0x3D, and 0x00 clears it.
        if (address == kStartRegister) {
            m_registers[kStatusRegister - kRegistersBase] = (byte & 0x80) ? 0x01 : 0x00;
        }
    }
}

// Clamped to memory: of 100 bytes, offset 90 with length 20 gives 10 bytes and offset 150 gives
// none.
std::vector<std::uint8_t> Logger::dataMemory(std::size_t offset, std::size_t length) const {
    std::lock_guard lock(m_mutex);
    offset = std::min(offset, m_data.size());
    length = std::min(length, m_data.size() - offset);
    return {m_data.begin() + static_cast<std::ptrdiff_t>(offset),
            m_data.begin() + static_cast<std::ptrdiff_t>(offset + length)};
}

std::vector<std::uint8_t> Logger::codeMemory() const {
    std::lock_guard lock(m_mutex);
    return m_code;
}

void Logger::writeHeader(std::size_t offset, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 0; i < bytes.size() && offset + i < kPageSize; ++i) m_data[offset + i] = bytes[i];
}

void Logger::setClock(std::uint16_t seconds) {
    std::lock_guard lock(m_mutex);
    shared::CarConfig h = headerRecord();
    h.LoggerClock = seconds;
    storeHeader(h);
}

void Logger::setLogging(bool logging) {
    std::lock_guard lock(m_mutex);
    writeAddress(kStartRegister, logging ? 0x80 : 0x00);
}

bool Logger::logging() const {
    std::lock_guard lock(m_mutex);
    return (m_registers[kStatusRegister - kRegistersBase] & 0x3D) != 0;
}

void Logger::setLiveValue(std::uint16_t channelId, std::uint32_t sample) {
    std::lock_guard lock(m_mutex);
    if (channelId < m_liveValues.size()) m_liveValues[channelId] = sample;
}

// Parses a fresh copy of the header page. Changes to it must go back through storeHeader, and
// storing an old copy undoes changes made in between.
shared::CarConfig Logger::headerRecord() const {
    return shared::CarConfig::fromBytes(std::span(m_data).first(kPageSize)).value();
}

// Fill level in quarter per cents: 1000 bytes used of 4000 give 100, and 400 is full. WrapCount is
// one value for all regions, so once it is set each usable region counts with its whole size.
std::uint16_t Logger::memoryStatus(const shared::CarConfig& header) const {
    std::size_t used = 0;
    const auto counted = header.checkedLoggingTableCount();
    for (std::size_t k = 0; k < (counted ? counted.value() : 0); ++k) {
        if (const auto r = regionOf(header, k, m_data.size()))
            used += header.WrapCount != 0 ? r->Next - r->Start : r->End - r->Start;
    }
    const std::size_t samples = m_data.size() - kPageSize;
    return static_cast<std::uint16_t>(std::min<std::size_t>(used * 400 / samples, 400));
}

void Logger::storeHeader(shared::CarConfig header) {
    header.HeadWords0A[0] = memoryStatus(header);
    const std::vector<std::uint8_t> bytes = header.toBytes();
    std::copy(bytes.begin(), bytes.end(), m_data.begin());
}

shared::CarConfig Logger::headerCopy() const {
    std::lock_guard lock(m_mutex);
    return headerRecord();
}

// Appends from the region's current end and goes back to its start when full. In a region from 100
// to 108 with its end at 106, five bytes land at 106, 107, 100, 101 and 102, and the end becomes
// 103. An entry without a usable region is skipped.
void Logger::logBytes(std::size_t entry, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(m_mutex);
    shared::CarConfig h = headerRecord();
    const auto r = regionOf(h, entry, m_data.size());
    if (!r) return;
    shared::LoggingTableEntry e = h.loggingEntry(entry).value();
    const std::size_t start = r->Start;
    const std::size_t next = r->Next;
    std::size_t end = r->End;
    for (std::uint8_t b : bytes) {
        m_data[end++] = b;
        if (end == next) {
            end = start;
            // Start equal to End means empty without this mark and full with it.
            h.WrapCount = 1;
        }
    }
    placeAt(e, false, end);
    (void)h.setLoggingEntry(entry, e);
    storeHeader(h);
}

// Splits the memory after the header evenly: 1000 bytes for 3 entries give 332 each, 333 rounded
// down to a multiple of 4. One entry more than count is written, as regionOf takes a region's
// limit from the following entry. The caller must store h.
void Logger::layOutRegions(shared::CarConfig& h, std::size_t count) const {
    const std::size_t share = count == 0 ? 0 : (m_data.size() - kPageSize) / count / 4 * 4;
    std::size_t p = kPageSize;
    for (std::size_t k = 0; k <= count; ++k) {
        shared::LoggingTableEntry e = h.loggingEntry(k).value();
        placeAt(e, true, p);
        placeAt(e, false, p);
        (void)h.setLoggingEntry(k, e);
        p += share;
    }
    h.LoggingTableCount = static_cast<std::int16_t>(count);
}

// Each triple is channel id, rate code and bytes per sample; triples beyond the table's size are
// left out. Earlier samples stay in memory, but their regions now count as empty.
void Logger::configureTable(std::span<const std::array<std::uint16_t, 3>> entries) {
    std::lock_guard lock(m_mutex);
    shared::CarConfig h = headerRecord();
    const std::size_t count = std::min<std::size_t>(entries.size(), shared::CarConfig::kLoggingTableEntries);
    for (std::size_t k = 0; k < count; ++k) {
        h.LoggingTable[k].ChannelId = static_cast<std::int16_t>(entries[k][0]);
        h.LoggingTable[k].RateCode = static_cast<std::uint8_t>(entries[k][1]);
        h.LoggingTable[k].SampleBytes = static_cast<std::uint8_t>(entries[k][2]);
    }
    layOutRegions(h, count);
    // A sent configuration carries the configuration program's magic and version.
    platform::storeText(h.FileMagic, "ZAQ LCU");
    platform::storeText(h.FileVersion, "8.1.0");
    h.WrapCount = 0;
    h.BeaconCount = 0;
    h.LoggedTime = 0;
    storeHeader(h);
}

void Logger::addBeacon(std::uint32_t timeMs) {
    std::lock_guard lock(m_mutex);
    shared::CarConfig h = headerRecord();
    // Unsigned, so that a negative count fails the check below and is not used as an index; a full
    // table drops the beacon.
    const auto count = static_cast<std::uint16_t>(h.BeaconCount);
    if (count >= shared::CarConfig::kBeaconTimes) return;
    h.BeaconTimes[count] = static_cast<std::int32_t>(timeMs);
    h.BeaconCount = static_cast<std::int16_t>(count + 1);
    storeHeader(h);
}

void Logger::setLoggedTime(std::uint32_t ms) {
    std::lock_guard lock(m_mutex);
    shared::CarConfig h = headerRecord();
    h.LoggedTime = static_cast<std::int32_t>(ms);
    storeHeader(h);
}

// Takes samples from source where it can give them, otherwise from a made pattern. The returned
// blocks are complete, including bytes a wrap has overwritten. No lock is held throughout, since
// headerCopy, logBytes and setLoggedTime each take it.
std::vector<std::vector<std::uint8_t>> Logger::logOuting(std::uint32_t durationMs, const Recording* source) {
    std::vector<std::vector<std::uint8_t>> logged;
    const shared::CarConfig h = headerCopy();
    const auto counted = h.checkedLoggingTableCount();
    const std::size_t count = counted ? counted.value() : 0;
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint8_t rate = h.LoggingTable[k].RateCode;
        const std::uint8_t width = h.LoggingTable[k].SampleBytes;
        const std::uint64_t hz = rate < kRateHz.size() ? kRateHz[rate] : 0;
        // 200 Hz over 1505 ms gives 301 samples; a part sample would be dropped.
        const std::uint64_t samples = hz * durationMs / 1000;
        const auto id = static_cast<std::uint16_t>(h.LoggingTable[k].ChannelId);
        std::vector<std::uint8_t> bytes;
        if (auto taken = source ? source->resampled(id, static_cast<std::uint32_t>(hz), width, samples)
                                : std::nullopt) {
            bytes = std::move(*taken);
        } else {
            bytes.reserve(samples * width);
            for (std::uint64_t i = 0; i < samples; ++i) {
                // The pattern goes out low byte first: entry 0 with 2-byte samples starts 0x43
                // 0x42 for 1000003, then 0x4A 0x42 for 1000010.
                const std::uint64_t v = (k + 1) * 1000003u + i * 7u;
                for (std::uint8_t b = 0; b < width; ++b)
                    bytes.push_back(static_cast<std::uint8_t>(v >> (8 * (b % 8))));
            }
        }
        logBytes(k, bytes);
        logged.push_back(std::move(bytes));
    }
    setLoggedTime(durationMs);
    return logged;
}

// Keeps the logger's own head block, apart from HeadLong12 and the memory status, and copies the
// rest of the header. The regions are laid out anew for this memory's size, and entries without a
// block drop out of the table.
void Logger::holdOuting(const shared::CarConfig& outing, std::span<const std::vector<std::uint8_t>> blocks) {
    std::size_t count = 0;
    {
        std::lock_guard lock(m_mutex);
        const std::vector<std::uint8_t> bytes = outing.toBytes();
        constexpr auto kHead = static_cast<std::ptrdiff_t>(shared::CarConfig::kLoggerHeadSize);
        std::copy(bytes.begin() + kHead, bytes.end(), m_data.begin() + kHead);
        shared::CarConfig h = headerRecord();
        // The engine's distance over the outing, which the logger counts in its own state block.
        h.HeadLong12 = outing.HeadLong12;
        const auto counted = h.checkedLoggingTableCount();
        count = std::min(counted ? counted.value() : 0, blocks.size());
        layOutRegions(h, count);
        h.WrapCount = 0;
        storeHeader(h);
    }
    for (std::size_t k = 0; k < count; ++k) logBytes(k, blocks[k]);
}

Recording Logger::heldOuting() const {
    std::lock_guard lock(m_mutex);
    const shared::CarConfig h = headerRecord();
    const auto counted = h.checkedLoggingTableCount();
    std::vector<std::vector<std::uint8_t>> blocks;
    for (std::size_t k = 0; k < (counted ? counted.value() : 0); ++k) {
        std::vector<std::uint8_t> bytes;
        // An entry without a usable region still adds an empty block, so that block k belongs to
        // entry k.
        if (const auto r = regionOf(h, k, m_data.size())) {
            const auto at = [this](std::size_t p) { return m_data.begin() + static_cast<std::ptrdiff_t>(p); };
            // A wrapped region is a ring: its oldest bytes follow the end position.
            if (h.WrapCount != 0) bytes.assign(at(r->End), at(r->Next));
            // In a wrapped ring from 100 to 108 with its end at 103, bytes 103 to 107 come first
            // and 100 to 102 after them.
            bytes.insert(bytes.end(), at(r->Start), at(r->End));
        }
        blocks.push_back(std::move(bytes));
    }
    return Recording(h, blocks);
}

// Part seconds carry over: two ticks of 700 ms add 1 to the clock and leave 400 ms. The header is
// stored only when a whole second is reached.
void Logger::tick(std::uint32_t ms) {
    std::lock_guard lock(m_mutex);
    m_timeMs += ms;
    m_clockCarryMs += ms;
    if (m_clockCarryMs < 1000) return;
    shared::CarConfig h = headerRecord();
    h.LoggerClock = static_cast<std::uint16_t>(h.LoggerClock + m_clockCarryMs / 1000);
    m_clockCarryMs %= 1000;
    storeHeader(h);
}

// Request G reads the recording at m_timeMs, which is not set back here, so play starts at the
// logger's present time.
void Logger::playLive(Recording outing) {
    std::lock_guard lock(m_mutex);
    m_live = std::move(outing);
}

void Logger::logOnEachConfiguration(Recording outing) {
    std::lock_guard lock(m_mutex);
    m_nextOuting = std::move(outing);
}

// logOuting and addBeacon take the lock themselves, so it is taken here only after them. The
// header must be read then too: an earlier copy would put back the old region ends and beacons.
void Logger::logNextOuting(const Recording& outing) {
    logOuting(outing.durationMs(), &outing);
    for (std::uint32_t beacon : outing.beacons()) addBeacon(beacon);
    std::lock_guard lock(m_mutex);
    shared::CarConfig h = headerRecord();
    h.OutingNumber = static_cast<std::int16_t>(h.OutingNumber + 1);
    // Added as unsigned numbers, so that an overflow wraps instead of being undefined.
    h.HeadLong12 = static_cast<std::int32_t>(static_cast<std::uint32_t>(h.HeadLong12) +
                                             static_cast<std::uint32_t>(outing.distanceCount()));
    // The engine's time, revolutions, highest speed and entries go on from the log book the
    // configuration carried over.
    outing.addLogbookRun(h);
    storeHeader(h);
}

}  // namespace loggersim
