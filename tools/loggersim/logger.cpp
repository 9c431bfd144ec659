#include "tools/loggersim/logger.h"

#include <algorithm>

#include "shared/byte_io.h"

namespace loggersim {

namespace {

using platform::usb::wire::Operation;
using platform::usb::wire::RequestHead;

// Header fields the logger keeps itself.
constexpr std::size_t kMemoryCodeAt = 2;
constexpr std::size_t kSerialAt = 4;
constexpr std::size_t kClockAt = 6;
constexpr std::size_t kLoggedTimeAt = 0x40;
constexpr std::size_t kWrapFlagAt = 0x48;
constexpr std::size_t kBeaconCountAt = 0x4A;
constexpr std::size_t kBeaconTimesAt = 0x500;
constexpr std::size_t kBeaconTimesMax = 256;
constexpr std::size_t kTableCountAt = 0x900;
constexpr std::size_t kTableAt = 0xA00;
constexpr std::size_t kEntrySize = 12;

constexpr std::uint16_t kRegistersBase = 0xC000;
constexpr std::uint16_t kStatusRegister = 0xFE36;
constexpr std::uint16_t kStartRegister = 0xF752;
constexpr std::uint16_t kLiveRequestRegister = 0xF710;
constexpr std::uint16_t kFirmwareBase = 0x2000;

constexpr std::array<std::uint32_t, 10> kRateHz{1000, 500, 200, 100, 50, 20, 10, 5, 2, 1};

std::size_t toPosition(std::uint16_t offsetWord, std::uint16_t page) {
    return static_cast<std::size_t>(page) * kPageSize + static_cast<std::uint16_t>(offsetWord - 0x8000u);
}

}  // namespace

Logger::Logger(std::uint16_t serial, std::uint16_t memorySizeCode)
    : m_data(static_cast<std::size_t>(memorySizeCode) * kMemoryUnit, 0),
      m_code(kCodeMemorySize, 0),
      m_registers(0x10000 - kRegistersBase, 0) {
    if (m_data.size() < 2 * kPageSize) {
        m_data.resize(2 * kPageSize, 0);
    }
    setHeaderU16(kMemoryCodeAt, memorySizeCode);
    setHeaderU16(kSerialAt, serial);
}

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

void Logger::failDataReadsFrom(std::size_t position, Outcome outcome) {
    std::lock_guard lock(m_mutex);
    m_dataReadFault.emplace(position, outcome);
}

std::vector<LoggedRequest> Logger::requests() const {
    std::lock_guard lock(m_mutex);
    return m_log;
}

void Logger::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_log.clear();
}

Answer Logger::handle(const RequestHead& head, std::span<const std::uint8_t> payload) {
    std::lock_guard lock(m_mutex);
    ++m_requestCount;
    m_log.push_back({head.operation, head.requestType, static_cast<char>(head.request), head.value,
                     head.index, head.length});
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
            d[10] = 1230 & 0xFF;
            d[11] = 1230 >> 8;
            break;
        }
        case Operation::Control:
            answer = control(head, payload);
            break;
        case Operation::BulkRead:
            answer = bulkRead(head.length);
            break;
        case Operation::BulkWrite:
            answer = bulkWrite(payload);
            break;
    }
    if (cutShort && answer.outcome == Outcome::Done) {
        answer.outcome = Outcome::ShortRead;
        answer.data.resize(answer.data.size() / 2);
    }
    return answer;
}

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
            shared::ByteWriter w(out);
            for (std::uint16_t id : m_liveIds) {
                w.u32(id < m_live.size() ? m_live[id] : 0);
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
        default:
            break;
    }
    answer.outcome = Outcome::Refused;
    return answer;
}

Answer Logger::bulkRead(std::uint32_t length) {
    Answer answer;
    if (!m_readCursor) {
        answer.outcome = Outcome::Refused;
        return answer;
    }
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
        case WriteTarget::None:
            answer.outcome = Outcome::Refused;
            return answer;
        case WriteTarget::LiveRequest: {
            shared::ByteReader r(payload);
            for (auto& id : m_liveIds) id = r.u16();
            break;
        }
        case WriteTarget::Data:
        case WriteTarget::Code: {
            std::vector<std::uint8_t>& target = m_writeTarget == WriteTarget::Data ? m_data : m_code;
            for (std::size_t i = 0; i < payload.size() && m_writePosition + i < target.size(); ++i) {
                target[m_writePosition + i] = payload[i];
            }
            m_writePosition += payload.size();
            break;
        }
    }
    m_writeTarget = WriteTarget::None;
    return answer;
}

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
        if (address == kStartRegister) {
            m_registers[kStatusRegister - kRegistersBase] = (byte & 0x80) ? 0x01 : 0x00;
        }
    }
}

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
    setHeaderU16(kClockAt, seconds);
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
    if (channelId < m_live.size()) m_live[channelId] = sample;
}

std::uint16_t Logger::headerU16(std::size_t offset) const {
    return static_cast<std::uint16_t>(m_data[offset] | (m_data[offset + 1] << 8));
}

void Logger::setHeaderU16(std::size_t offset, std::uint16_t v) {
    m_data[offset] = static_cast<std::uint8_t>(v);
    m_data[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Logger::setHeaderU32(std::size_t offset, std::uint32_t v) {
    setHeaderU16(offset, static_cast<std::uint16_t>(v));
    setHeaderU16(offset + 2, static_cast<std::uint16_t>(v >> 16));
}

void Logger::logBytes(std::size_t entry, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(m_mutex);
    const std::size_t at = kTableAt + entry * kEntrySize;
    const std::size_t start = toPosition(headerU16(at + 4), headerU16(at + 6));
    const std::size_t next = toPosition(headerU16(at + kEntrySize + 4), headerU16(at + kEntrySize + 6));
    std::size_t end = toPosition(headerU16(at + 8), headerU16(at + 10));
    if (next <= start || next > m_data.size()) return;
    for (std::uint8_t b : bytes) {
        m_data[end++] = b;
        if (end == next) {
            end = start;
            setHeaderU16(kWrapFlagAt, 1);
        }
    }
    setHeaderU16(at + 8, static_cast<std::uint16_t>(end % kPageSize + 0x8000));
    setHeaderU16(at + 10, static_cast<std::uint16_t>(end / kPageSize));
}

void Logger::configureTable(std::span<const std::array<std::uint16_t, 3>> entries) {
    std::lock_guard lock(m_mutex);
    const std::size_t count = std::min<std::size_t>(entries.size(), 127);
    const std::size_t share = count == 0 ? 0 : (m_data.size() - kPageSize) / count / 4 * 4;
    std::size_t p = kPageSize;
    auto setPosition = [this](std::size_t at, std::size_t pos) {
        for (std::size_t w : {std::size_t{4}, std::size_t{8}}) {
            setHeaderU16(at + w, static_cast<std::uint16_t>(pos % kPageSize + 0x8000));
            setHeaderU16(at + w + 2, static_cast<std::uint16_t>(pos / kPageSize));
        }
    };
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t at = kTableAt + k * kEntrySize;
        setHeaderU16(at, entries[k][0]);
        m_data[at + 2] = static_cast<std::uint8_t>(entries[k][1]);
        m_data[at + 3] = static_cast<std::uint8_t>(entries[k][2]);
        setPosition(at, p);
        p += share;
    }
    setPosition(kTableAt + count * kEntrySize, p);
    setHeaderU16(kTableCountAt, static_cast<std::uint16_t>(count));
    setHeaderU16(kWrapFlagAt, 0);
    setHeaderU16(kBeaconCountAt, 0);
    setHeaderU32(kLoggedTimeAt, 0);
}

void Logger::addBeacon(std::uint32_t timeMs) {
    std::lock_guard lock(m_mutex);
    const std::uint16_t count = headerU16(kBeaconCountAt);
    if (count >= kBeaconTimesMax) return;
    setHeaderU32(kBeaconTimesAt + 4u * count, timeMs);
    setHeaderU16(kBeaconCountAt, static_cast<std::uint16_t>(count + 1));
}

void Logger::setLoggedTime(std::uint32_t ms) {
    std::lock_guard lock(m_mutex);
    setHeaderU32(kLoggedTimeAt, ms);
}

std::vector<std::vector<std::uint8_t>> Logger::logOuting(std::uint32_t durationMs) {
    std::vector<std::vector<std::uint8_t>> logged;
    std::size_t count = 0;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> rates;  // rate index, bytes per sample
    {
        std::lock_guard lock(m_mutex);
        count = headerU16(kTableCountAt);
        for (std::size_t k = 0; k < count; ++k) {
            rates.emplace_back(m_data[kTableAt + k * kEntrySize + 2], m_data[kTableAt + k * kEntrySize + 3]);
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        const auto [rate, width] = rates[k];
        const std::uint64_t hz = rate < kRateHz.size() ? kRateHz[rate] : 0;
        const std::uint64_t samples = hz * durationMs / 1000;
        std::vector<std::uint8_t> bytes;
        bytes.reserve(samples * width);
        for (std::uint64_t i = 0; i < samples; ++i) {
            const std::uint64_t v = (k + 1) * 1000003u + i * 7u;
            for (std::uint8_t b = 0; b < width; ++b)
                bytes.push_back(static_cast<std::uint8_t>(v >> (8 * (b % 8))));
        }
        logBytes(k, bytes);
        logged.push_back(std::move(bytes));
    }
    setLoggedTime(durationMs);
    return logged;
}

}  // namespace loggersim
