#pragma once
// A car channel table whose every channel is available and named "Chan <id>", for the tests of
// the channel lists and rows.

#include <string>

#include "platform/core/cp1252.h"
#include "shared/channel_descriptors.h"

namespace shared::test {

inline CarChannelTable namedTable() {
    CarChannelTable t;
    for (std::size_t id = 0; id < t.Entries.size(); ++id) {
        platform::storeText(t.Entries[id].ChannelName, "Chan " + std::to_string(id));
        t.Entries[id].Available = -1;
    }
    return t;
}

}  // namespace shared::test
