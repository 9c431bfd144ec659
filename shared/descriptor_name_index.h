#pragma once
// Finding channel descriptors by name for many channels at once: each descriptor's name key is
// made once and kept in a hash table, so a look-up no longer makes the key of every descriptor
// it passes. The first descriptor of a name from the start index still wins.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "shared/channel_descriptors.h"

namespace shared {

class DescriptorNameIndex {
public:
    /// The first descriptor at or after `from` whose DescriptorNameKey equals that of `name`;
    /// -1 when none does. The keys are made on the first look-up and again after forget() or
    /// when the table's size changed.
    std::int32_t find(const ChannelDescriptorTable& table, std::span<const char> name, std::size_t from);

    /// Drops the keys: the table was read again.
    void forget() { m_built = false; }
    /// Makes the keys of the table now, for look-ups in it or in an equal copy of it.
    void build(const ChannelDescriptorTable& table);

private:
    std::size_t slotOf(const DescriptorKey& key) const;

    std::vector<DescriptorKey> m_keys;  // by descriptor
    std::vector<std::int32_t> m_next;   // the next descriptor of the same key, -1 after the last
    std::vector<std::int32_t> m_slots;  // open addressing: the first descriptor of a key, -1 free
    bool m_built = false;
};

}  // namespace shared
