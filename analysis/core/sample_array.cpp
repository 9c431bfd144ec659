#include "analysis/core/sample_array.h"

#include <utility>

namespace analysis::core {

SampleArray::SampleArray(std::vector<float> values) {
    auto store = std::make_shared<const std::vector<float>>(std::move(values));
    m_data = store->data();
    m_size = store->size();
    m_store = std::move(store);
}

SampleBuffer::SampleBuffer(std::size_t count)
    : m_values(new float[count], std::default_delete<float[]>()), m_size(count), m_capacity(count) {}

SampleBuffer SampleBuffer::reusing(SampleArray&& previous, std::size_t count) {
    // Room much larger than asked for is not kept: a short window would hold a long one's memory.
    const std::size_t room = previous.m_bufferCapacity;
    if (previous.m_store && previous.m_store.use_count() == 1 && room >= count && room / 2 <= count) {
        auto values = std::static_pointer_cast<float>(std::const_pointer_cast<void>(previous.m_store));
        previous = SampleArray();
        return SampleBuffer(std::move(values), count, room);
    }
    previous = SampleArray();
    return SampleBuffer(count);
}

SampleArray::SampleArray(SampleBuffer&& buffer)
    : m_store(std::move(buffer.m_values)), m_bufferCapacity(buffer.m_capacity),
      m_data(static_cast<const float*>(m_store.get())), m_size(buffer.m_size) {
    buffer.m_size = 0;
    buffer.m_capacity = 0;
}

}  // namespace analysis::core
