#pragma once
// How the car record windows name the car file and its record in the box that asks about a value
// another program changed while the window stood open.

#include <string>

#include "shared/ui/channel_context.h"

namespace config::channels::ui {

/// The current car file, as the box names it (empty where the program has no store).
inline std::string carFileOf(const shared::ui::ChannelContext& ctx) {
    return ctx.cars ? ctx.cars->currentCarFilePath().string() : std::string();
}
/// "car 2".
inline std::string carRecordOf(const shared::ui::ChannelContext& ctx) {
    return "car " + std::to_string(ctx.currentCar);
}

}  // namespace config::channels::ui
