#include "analysis/core/sample_array.h"

#include <utility>

namespace analysis::core {

SampleArray::SampleArray(std::vector<float> values) {
    auto store = std::make_shared<const std::vector<float>>(std::move(values));
    m_data = store->data();
    m_size = store->size();
    m_store = std::move(store);
}

SampleArray::SampleArray(SampleBuffer&& buffer) : m_data(buffer.m_values.get()), m_size(buffer.m_size) {
    m_store = std::shared_ptr<const float>(buffer.m_values.release(), [](const float* p) { delete[] p; });
    buffer.m_size = 0;
}

}  // namespace analysis::core
