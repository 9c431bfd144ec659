#pragma once
// The samples of one channel over one lap window. A window either owns its values or is a
// slice of a channel's decoded samples shared by every lap of the outing, so a redraw of many
// laps holds one decoded copy of each channel and not one whole-outing copy per lap.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace analysis::core {

class SampleArray {
public:
    SampleArray() = default;
    /// An array that owns its values.
    explicit SampleArray(std::vector<float> values);
    /// `count` values of a shared store from `offset`; the store must hold them.
    SampleArray(std::shared_ptr<const std::vector<float>> store, std::size_t offset, std::size_t count);

    std::span<const float> view() const { return {m_data, m_size}; }
    const float* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    /// Highest index, -1 when empty.
    std::int32_t upperBound() const { return static_cast<std::int32_t>(m_size) - 1; }
    float operator[](std::size_t i) const { return m_data[i]; }
    /// True when the values are a slice of a store that other windows share.
    bool isShared() const { return m_store != nullptr && m_store.use_count() > 1; }

private:
    std::shared_ptr<const std::vector<float>> m_store;
    const float* m_data = nullptr;
    std::size_t m_size = 0;
};

}  // namespace analysis::core
