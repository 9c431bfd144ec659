#include "shared/descriptor_name_index.h"

#include <bit>

namespace shared {
namespace {

std::uint64_t hashOf(const DescriptorKey& key) {
    std::uint64_t h = 14695981039346656037ull;  // FNV-1a
    for (char c : key.view()) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h ^ key.length;
}

}  // namespace

std::size_t DescriptorNameIndex::slotOf(const DescriptorKey& key) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = static_cast<std::size_t>(hashOf(key)) & mask;
    while (m_slots[slot] >= 0 && !(m_keys[static_cast<std::size_t>(m_slots[slot])] == key))
        slot = (slot + 1) & mask;
    return slot;
}

void DescriptorNameIndex::build(const ChannelDescriptorTable& table) {
    const std::size_t n = table.Descriptors.size();
    m_keys.resize(n);
    for (std::size_t k = 0; k < n; ++k) m_keys[k] = descriptorKeyOf(table.Descriptors[k].ChannelName);
    // At most half the slots in use, so every probe ends at a free slot soon.
    m_slots.assign(std::bit_ceil(2 * n + 2), -1);
    m_next.assign(n, -1);
    // From the last descriptor down, so each key's chain runs in ascending order.
    for (std::size_t k = n; k-- > 0;) {
        const std::size_t slot = slotOf(m_keys[k]);
        m_next[k] = m_slots[slot];
        m_slots[slot] = static_cast<std::int32_t>(k);
    }
    m_built = true;
}

std::int32_t DescriptorNameIndex::find(const ChannelDescriptorTable& table, std::span<const char> name,
                                       std::size_t from) {
    if (!m_built || m_keys.size() != table.Descriptors.size()) build(table);
    std::int32_t k = m_slots[slotOf(descriptorKeyOf(name))];
    while (k >= 0 && static_cast<std::size_t>(k) < from) k = m_next[static_cast<std::size_t>(k)];
    return k;
}

}  // namespace shared
