#include "analysis/core/sample_array.h"

#include <utility>

namespace analysis::core {

SampleArray::SampleArray(std::vector<float> values)
    : m_store(std::make_shared<const std::vector<float>>(std::move(values))), m_data(m_store->data()),
      m_size(m_store->size()) {}

SampleArray::SampleArray(std::shared_ptr<const std::vector<float>> store, std::size_t offset,
                         std::size_t count)
    : m_store(std::move(store)) {
    if (m_store && offset + count <= m_store->size()) {
        m_data = m_store->data() + offset;
        m_size = count;
    }
}

}  // namespace analysis::core
