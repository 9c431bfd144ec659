/*
 * Puts off making a lap's channel records while only their number and a shared colour list are
 * known. The list is held by pointer, and make() later writes blank records, colours the first
 * m_coloured of them and lets the list go.
 */
#include <algorithm>

#include "analysis/core/outing_records.h"

namespace analysis::core {

void LapChannels::assign(std::size_t count) {
    m_count = count;
    m_records.clear();
    m_colours.reset();
    m_coloured = 0;
}

void LapChannels::assign(std::size_t count, const LapChannelRecord& record) {
    assign(count);
    m_records.assign(count, record);
}

void LapChannels::resize(std::size_t count) {
    if (made()) m_records.resize(count);
    m_count = count;
    // Lowered along with the count: after shrinking from 5 to 3, growing back to 5 leaves the last
    // two records without a colour from the old list.
    m_coloured = std::min(m_coloured, count);
}

void LapChannels::resetColours(std::shared_ptr<const std::vector<std::int32_t>> colours) {
    const std::size_t n = std::min(m_count, colours ? colours->size() : 0);
    if (made()) {
        for (std::size_t c = 0; c < n; ++c) m_records[c].ColourIndex = (*colours)[c];
        return;
    }
    m_colours = std::move(colours);
    m_coloured = n;
}

void LapChannels::make() const {
    // Copies of a blank record: resizing would value-initialise each record, writing it twice.
    m_records.assign(m_count, LapChannelRecord{});
    for (std::size_t c = 0; c < m_coloured; ++c) m_records[c].ColourIndex = (*m_colours)[c];
    m_colours.reset();
}

}  // namespace analysis::core
