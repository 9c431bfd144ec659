/*
 * Applies received datagrams to one channel table and answers lookups from it by id or by label. A
 * description datagram with a new sequence value sets the count and the descriptions; values are
 * then taken only while they carry that sequence value and match that count. Lookups scan the held
 * channels in order, so the first of several duplicates wins. Outcomes carry copies, which lets
 * the caller use them after the lock is released.
 */
#include "skyfeed/channel_table.h"

namespace skyfeed {
namespace {

// Folds ASCII letters only, so 'a' (0x61) becomes 'A' (0x41), while accented Windows-1252 letters
// must match exactly.
unsigned char folded(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

// Compares NUL-terminated label text with a name, ignoring case, at most 16 characters.
bool sameLabel(const std::array<char, 32>& label, std::string_view name) {
    constexpr std::size_t kCompared = 16;
    for (std::size_t i = 0; i < kCompared; ++i) {
        const char a = label[i];
        // Past its end the name reads as NUL, so "oil temp" meets the label "Oil Temp" at index 8,
        // where both end.
        const char b = i < name.size() ? name[i] : '\0';
        if (folded(a) != folded(b)) return false;
        if (a == '\0') return true;
    }
    // Sixteen equal characters count as a match, whatever follows in either text.
    return true;
}

}  // namespace

DatagramOutcome ChannelTable::HandleDatagram(std::span<const std::uint8_t> datagram) {
    DatagramOutcome out;
    auto header = shared::ReadDatagramHeader(datagram);
    if (!header) return out;
    const std::size_t payload = datagram.size() - shared::kDatagramHeaderSize;

    if (header->Type == shared::kValuesType && header->Sequence == m_sequence) {
        std::lock_guard lock(m_mutex);
        // Whole floats are counted: with 3 channels held, 12 to 15 payload bytes fit, while 4
        // bytes give 1 and are refused.
        if (payload / 4 != m_count) {
            out.kind = DatagramOutcome::Kind::Invalid;
            return out;
        }
        for (std::size_t k = 0; k < m_count; ++k) m_values[k] = shared::ReadChannelValue(datagram, k);
        out.kind = DatagramOutcome::Kind::Data;
        out.values.assign(m_values.begin(), m_values.begin() + static_cast<std::ptrdiff_t>(m_count));
        return out;
    }
    if (header->Type == shared::kDescriptionsType && header->Sequence != m_sequence) {
        const std::size_t count = payload / shared::ChannelDescription::kSize;
        if (count > kMaxChannels) {
            out.kind = DatagramOutcome::Kind::Invalid;
            return out;
        }
        // Set only after the count check, so a refused datagram leaves the held sequence value
        // usable.
        m_sequence = header->Sequence;
        std::lock_guard lock(m_mutex);
        m_count = count;
        for (std::size_t k = 0; k < count; ++k)
            m_descriptions[k] = shared::ReadChannelDescription(datagram, k);
        out.kind = DatagramOutcome::Kind::Changed;
        out.descriptions.assign(m_descriptions.begin(),
                                m_descriptions.begin() + static_cast<std::ptrdiff_t>(count));
        return out;
    }
    return out;
}

bool ChannelTable::ReadChannelById(std::int16_t chanId, float& value) const {
    std::lock_guard lock(m_mutex);
    for (std::size_t k = 0; k < m_count; ++k) {
        if (m_descriptions[k].ChanId == chanId) {
            value = m_values[k];
            return true;
        }
    }
    return false;
}

bool ChannelTable::ReadChannelByName(std::string_view name, float& value) const {
    std::lock_guard lock(m_mutex);
    for (std::size_t k = 0; k < m_count; ++k) {
        if (sameLabel(m_descriptions[k].Label, name)) {
            value = m_values[k];
            return true;
        }
    }
    return false;
}

std::size_t ChannelTable::count() const {
    std::lock_guard lock(m_mutex);
    return m_count;
}

}  // namespace skyfeed
