/*
 * Handles the memory behind sample arrays: a producer fills a SampleBuffer, a SampleArray takes it
 * over, and once nobody else holds that array its memory can serve the next buffer. SpareRoom
 * holds on to released memory up to a byte limit, and its list is guarded by a mutex.
 */
#include "analysis/core/sample_array.h"

#include <cstddef>
#include <utility>

namespace analysis::core {

SampleArray::SampleArray(std::vector<float> values) {
    auto store = std::make_shared<const std::vector<float>>(std::move(values));
    // The pointer and size are read before `store` is moved away on the last line.
    m_data = store->data();
    m_size = store->size();
    m_store = std::move(store);
}

SampleBuffer::SampleBuffer(std::size_t count)
    : m_values(new float[count], std::default_delete<float[]>()), m_size(count), m_capacity(count) {}

SampleBuffer SampleBuffer::reusing(SampleArray&& previous, std::size_t count) {
    // Room much larger than asked for is not kept: a short window would hold a long one's memory.
    const std::size_t room = previous.m_bufferCapacity;
    // Being the only owner is what makes overwriting allowed, as no reader can see the change.
    // Room for 1000 values serves requests for 500 to 1000.
    if (previous.m_store && previous.m_store.use_count() == 1 && room >= count && room / 2 <= count) {
        // The casts share the original control block, so the memory's own deleter still runs at
        // the end. Resetting `previous` then leaves the buffer as sole owner.
        auto values = std::static_pointer_cast<float>(std::const_pointer_cast<void>(previous.m_store));
        previous = SampleArray();
        return SampleBuffer(std::move(values), count, room);
    }
    previous = SampleArray();
    return SampleBuffer(count);
}

void SpareRoom::release() {
    std::vector<Room> rooms;
    {
        const std::lock_guard lock(m_mutex);
        // The list is swapped out under the lock and freed after it, so other threads do not wait
        // for the deletes.
        rooms.swap(m_rooms);
        m_bytes = 0;
    }
    for (const Room& room : rooms) delete[] room.values;
}

std::size_t SpareRoom::bytes() const {
    const std::lock_guard lock(m_mutex);
    return m_bytes;
}

std::optional<SpareRoom::Room> SpareRoom::take(std::size_t count) {
    const std::lock_guard lock(m_mutex);
    // The last room let go that fits: the one most likely still in the caches.
    for (std::size_t k = m_rooms.size(); k-- > 0;) {
        const Room room = m_rooms[k];
        if (room.capacity >= count && room.capacity / 2 <= count) {
            m_rooms.erase(m_rooms.begin() + static_cast<std::ptrdiff_t>(k));
            m_bytes -= room.capacity * sizeof(float);
            return room;
        }
    }
    return std::nullopt;
}

bool SpareRoom::keep(Room room) {
    const std::lock_guard lock(m_mutex);
    const std::size_t bytes = room.capacity * sizeof(float);
    // On refusal the caller still owns the memory and has to free it.
    if (m_bytes + bytes > m_limit) return false;
    m_rooms.push_back(room);
    m_bytes += bytes;
    return true;
}

SampleBuffer SampleBuffer::reusing(SampleArray&& previous, std::size_t count,
                                   const std::shared_ptr<SpareRoom>& spares) {
    const std::size_t room = previous.m_bufferCapacity;
    if (!spares ||
        (previous.m_store && previous.m_store.use_count() == 1 && room >= count && room / 2 <= count))
        return reusing(std::move(previous), count);
    // Let go before take() runs, so that room which came from these spares can be handed out again
    // at once.
    previous = SampleArray();
    const auto kept = spares->take(count);
    const SpareRoom::Room taken = kept ? *kept : SpareRoom::Room{new float[count], count};
    // Let go, the room goes back to the spares while they stand and have room for it.
    std::shared_ptr<float> values(
        taken.values, [weak = std::weak_ptr<SpareRoom>(spares), capacity = taken.capacity](float* p) {
            const auto spares = weak.lock();
            if (!spares || !spares->keep({p, capacity})) delete[] p;
        });
    return SampleBuffer(std::move(values), count, taken.capacity);
}

SampleArray::SampleArray(SampleBuffer&& buffer)
    : m_store(std::move(buffer.m_values)), m_bufferCapacity(buffer.m_capacity),
      m_data(static_cast<const float*>(m_store.get())), m_size(buffer.m_size) {
    // The buffer's pointer has been moved out, so its size must drop to 0 for values() to give an
    // empty span.
    buffer.m_size = 0;
    buffer.m_capacity = 0;
}

}  // namespace analysis::core
