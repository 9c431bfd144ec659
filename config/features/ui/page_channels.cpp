/*
 * Carries channel ids between the car file, the window's shown fields and the record to be saved,
 * with FollowedControls deciding which side wins for each slot. All three methods walk the pages
 * alike and build the same key for a slot, so a change to the keys or loops of one must be made in
 * the others. Display positions from m_positions upwards are neither worded, filled nor taken.
 */
#include "config/features/ui/page_channels.h"

#include <utility>

namespace config::features::ui {

// `positions` must not exceed the slots a page has, since the loops index by it unchecked. Only
// the views of the page names are copied, so their text must outlive this object.
PageChannels::PageChannels(std::size_t positions, const std::array<std::string_view, 4>& pageNames,
                           std::string position, ChannelName channelName)
    : m_positions(positions), m_pageNames(pageNames), m_position(std::move(position)),
      m_channelName(std::move(channelName)) {}

void PageChannels::word(std::map<std::string, std::function<std::string()>>& words,
                        const DashFields& shown) const {
    const auto channelWords = [this](const std::int16_t& id) {
        // Keeps the slot's address rather than its value, so the words follow later changes to
        // `shown`. Both `shown` and this object must therefore outlive the entries in `words`.
        const std::int16_t* at = &id;
        return [this, at] { return m_channelName(*at); };
    };
    for (std::size_t p = 0; p < shown.DashScreens.size(); ++p) {
        for (std::size_t k = 0; k < m_positions; ++k)
            words[dashScreenKey(p, k)] = channelWords(shown.DashScreens[p][k]);
        for (std::size_t sat = 0; sat < shown.SatelliteChannels[p].size(); ++sat)
            words[dashSatelliteKey(p, sat)] = channelWords(shown.SatelliteChannels[p][sat]);
    }
}

void PageChannels::fill(shared::ui::FollowedControls& followed, DashFields& shown,
                        const DashFields& file) const {
    const auto filled = [&](const std::string& key, const std::string& name, std::int16_t id) {
        return followed.filled(key, name, m_channelName(id));
    };
    for (std::size_t p = 0; p < shown.DashScreens.size(); ++p) {
        const std::string page(m_pageNames[p]);
        for (std::size_t k = 0; k < m_positions; ++k) {
            // The file's channel name is registered first, and the id is copied only when filled
            // returns true, which keeps the user's own choice in place. Names count from 1, so k =
            // 2 is worded as position 3.
            if (filled(dashScreenKey(p, k), page + " " + m_position + " " + std::to_string(k + 1),
                       file.DashScreens[p][k]))
                shown.DashScreens[p][k] = file.DashScreens[p][k];
        }
        for (std::size_t sat = 0; sat < shown.SatelliteChannels[p].size(); ++sat) {
            if (filled(dashSatelliteKey(p, sat), page + " satellite " + std::to_string(sat + 1),
                       file.SatelliteChannels[p][sat]))
                shown.SatelliteChannels[p][sat] = file.SatelliteChannels[p][sat];
        }
    }
}

bool PageChannels::take(const shared::ui::FollowedControls& followed, DashFields& record,
                        const DashFields& shown) const {
    bool chosen = false;
    const auto take = [&](const std::string& key, std::int16_t& into, std::int16_t value) {
        // An untouched slot keeps what the record holds. A touched one counts as chosen even if
        // its id equals the record's.
        if (!followed.touched(key)) return;
        into = value;
        chosen = true;
    };
    for (std::size_t p = 0; p < shown.DashScreens.size(); ++p) {
        for (std::size_t k = 0; k < m_positions; ++k)
            take(dashScreenKey(p, k), record.DashScreens[p][k], shown.DashScreens[p][k]);
        for (std::size_t sat = 0; sat < shown.SatelliteChannels[p].size(); ++sat)
            take(dashSatelliteKey(p, sat), record.SatelliteChannels[p][sat], shown.SatelliteChannels[p][sat]);
    }
    return chosen;
}

}  // namespace config::features::ui
