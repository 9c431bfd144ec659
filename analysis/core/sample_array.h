#pragma once
// The samples of one channel over one lap window, shared without copying between the lap
// channel record and the readers that keep them (a graph's kept points).

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace analysis::core {

class SampleArray;

/// The room of sample buffers let go, kept for the next windows a store makes: a redraw after
/// its windows were cleared writes its values into memory already in use, rather than into
/// fresh memory that the system must clear page by page first. It keeps at most `limitBytes`;
/// a buffer let go when the room is full, or after the room is gone, frees its memory.
class SpareRoom {
public:
    explicit SpareRoom(std::size_t limitBytes) : m_limit(limitBytes) {}
    ~SpareRoom() { release(); }
    SpareRoom(const SpareRoom&) = delete;
    SpareRoom& operator=(const SpareRoom&) = delete;

    /// Frees every room kept.
    void release();
    /// Bytes of room kept.
    std::size_t bytes() const;

private:
    friend class SampleBuffer;
    struct Room {
        float* values;
        std::size_t capacity;
    };
    /// Kept room for `count` values (at least `count`, at most twice as many), or none.
    std::optional<Room> take(std::size_t count);
    /// Keeps room let go; false, leaving it to be freed, when the room is full.
    bool keep(Room room);

    mutable std::mutex m_mutex;
    std::vector<Room> m_rooms;
    std::size_t m_bytes = 0;
    std::size_t m_limit;
};

/// Room for values that a producer writes every one of before it hands them on: it is not
/// filled beforehand, so a large window costs no pass of zeros.
class SampleBuffer {
public:
    explicit SampleBuffer(std::size_t count);
    /// Room for `count` values in the memory of an array nothing else holds any more (values
    /// made again go where the old ones were, in memory already in use), else new room.
    static SampleBuffer reusing(SampleArray&& previous, std::size_t count);
    /// The same, else room kept in `spares` when it has some of the size, else new room; the
    /// room goes back to `spares` when the values are let go.
    static SampleBuffer reusing(SampleArray&& previous, std::size_t count,
                                const std::shared_ptr<SpareRoom>& spares);

    std::span<float> values() { return {m_values.get(), m_size}; }
    /// Keeps the first `count` values only (a producer that wrote fewer than it had room for).
    void shrink(std::size_t count) { m_size = std::min(m_size, count); }

private:
    SampleBuffer(std::shared_ptr<float> values, std::size_t count, std::size_t capacity)
        : m_values(std::move(values)), m_size(count), m_capacity(capacity) {}
    friend class SampleArray;
    std::shared_ptr<float> m_values;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

/// Gives a vector's new elements no value: `resize` leaves them to be written, as a producer
/// that writes every one of them does; an explicit value still fills them.
template <typename T>
struct UnfilledAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnfilledAllocator<U>;
    };
    UnfilledAllocator() = default;
    template <typename U>
    UnfilledAllocator(const UnfilledAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

/// A column of values whose growth is not filled beforehand.
using SampleColumn = std::vector<float, UnfilledAllocator<float>>;

class SampleArray {
public:
    SampleArray() = default;
    /// An array that owns its values.
    explicit SampleArray(std::vector<float> values);
    /// An array that owns a column's values (a template, so that a braced list of values
    /// still makes a plain vector).
    template <typename Column>
    requires std::same_as<Column, SampleColumn>
    explicit SampleArray(Column values) {
        auto store = std::make_shared<const SampleColumn>(std::move(values));
        m_data = store->data();
        m_size = store->size();
        m_store = std::move(store);
    }
    /// An array that takes over a written buffer.
    explicit SampleArray(SampleBuffer&& buffer);

    std::span<const float> view() const { return {m_data, m_size}; }
    const float* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    /// Highest index, -1 when empty.
    std::int32_t upperBound() const { return static_cast<std::int32_t>(m_size) - 1; }
    float operator[](std::size_t i) const { return m_data[i]; }
    /// True when another array holds the same values.
    bool isShared() const { return m_store != nullptr && m_store.use_count() > 1; }

private:
    friend class SampleBuffer;
    std::shared_ptr<const void> m_store;
    /// The room of the buffer the values are in; 0 when they are in a vector.
    std::size_t m_bufferCapacity = 0;
    const float* m_data = nullptr;
    std::size_t m_size = 0;
};

}  // namespace analysis::core
