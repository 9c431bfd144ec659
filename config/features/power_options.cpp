/*
 * Builds the list of power-off delays and keeps the excitation tick boxes in step with their bit
 * mask. Box 0 overrules the others: setTick passes each change of it to applyAlways, which clears
 * and disables the rest.
 */
#include "config/features/power_options.h"

namespace config::features {

std::vector<PowerDelayEntry> powerDelayEntries(std::int16_t stored) {
    std::vector<PowerDelayEntry> entries;
    bool carried = false;
    for (const auto& delay : kPowerDelays) {
        entries.push_back({std::string(delay.Text), delay.Seconds});
        carried = carried || delay.Seconds == stored;
    }
    // A stored delay the table lacks gets its own entry at the end, so powerDelayItem can still
    // find it.
    if (!carried) entries.push_back({powerDelayText(stored), stored});
    return entries;
}

int powerDelayItem(const std::vector<PowerDelayEntry>& entries, std::int16_t seconds) {
    // Without a match the first item is chosen.
    int item = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].Seconds == seconds) item = static_cast<int>(i);
    }
    return item;
}

std::string powerDelayText(std::int16_t seconds) {
    for (const auto& delay : kPowerDelays) {
        if (delay.Seconds == seconds) return std::string(delay.Text);
    }
    return "After " + std::to_string(seconds) + " Secs";
}

bool usesExcitationMasks(std::int16_t systemLevel) { return systemLevel == 3 || systemLevel == 4; }

void ExcitationBoxes::setTick(int box, bool ticked) {
    const auto b = static_cast<std::size_t>(box);
    const bool changed = m_ticked[b] != ticked;
    m_ticked[b] = ticked;
    if (box == 0 && changed) applyAlways();
}

void ExcitationBoxes::applyAlways() {
    for (std::size_t j = 1; j < m_ticked.size(); ++j) {
        if (m_ticked[0]) m_ticked[j] = false;
        // Unticking box 0 enables the others but does not bring their ticks back.
        m_enabled[j] = !m_ticked[0];
    }
}

void ExcitationBoxes::open(std::int16_t mask) {
    for (int j = 0; j < 8; ++j) setTick(j, (mask & (1 << j)) != 0);
    // Box 0 is set first, so later bits can tick boxes again; this clears them. Mask 5 becomes 1
    // here but stays 5 through show.
    applyAlways();
}

void ExcitationBoxes::show(std::int16_t mask) {
    for (int j = 0; j < 8; ++j) setTick(j, (mask & (1 << j)) != 0);
}

std::int16_t ExcitationBoxes::mask() const {
    int sum = 0;
    for (std::size_t j = 0; j < m_ticked.size(); ++j) {
        if (m_ticked[j]) sum += 1 << j;
    }
    return static_cast<std::int16_t>(sum);
}

}  // namespace config::features
