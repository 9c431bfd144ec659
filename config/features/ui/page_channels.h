#pragma once
// The channels a dash window shows at the display positions and satellites of its four pages:
// values it holds outside a control, each under its key, named in a box by its page and place and
// worded by the channel's name. Those the user has not chosen follow another program's save; at OK
// those the user chose go over the record as it stands, at their own places.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "config/features/standard_dash.h"
#include "shared/ui/followed_controls.h"

namespace config::features::ui {

class PageChannels {
public:
    using ChannelName = std::function<std::string(std::int16_t id)>;
    /// The first `positions` display positions of each page ("<page> <position> 3") and its
    /// satellites ("<page> satellite 2"), the pages named `pageNames`.
    PageChannels(std::size_t positions, const std::array<std::string_view, 4>& pageNames,
                 std::string position, ChannelName channelName);

    /// Words each as the window shows it in `shown`, under its key in `words`.
    void word(std::map<std::string, std::function<std::string()>>& words, const DashFields& shown) const;
    /// A fill: each the user has not chosen takes the file's channel in `shown`.
    void fill(shared::ui::FollowedControls& followed, DashFields& shown, const DashFields& file) const;
    /// OK: each the user chose goes from `shown` into `record`; true where the user chose any.
    bool take(const shared::ui::FollowedControls& followed, DashFields& record,
              const DashFields& shown) const;

private:
    std::size_t m_positions;
    std::array<std::string_view, 4> m_pageNames;
    std::string m_position;
    ChannelName m_channelName;
};

}  // namespace config::features::ui
