/*
 * Turns the modal channel pickers into ChannelPick functions that a window keeps and calls when it
 * needs a channel. Each call builds a fresh picker, runs it to its end and returns its result,
 * which pickedAnother reduces to a real change or nothing.
 */
#include "config/features/ui/channel_pick.h"

#include <QString>

#include "shared/ui/channel_pickers.h"

namespace config::features::ui {

std::optional<std::int16_t> pickedAnother(const ChannelPick& pick, std::int16_t current) {
    const std::int16_t chosen = pick(current);
    // At current 5 a pick of 7 gives 7, while 5 or -1 gives nullopt.
    if (chosen == -1 || chosen == current) return std::nullopt;
    return chosen;
}

ChannelPick anyChannelPick(const shared::CarChannelTable& car, QWidget* parent) {
    // `car` is held by reference and `parent` as a bare pointer, so both must outlive the returned
    // function.
    return [&car, parent](std::int16_t current) {
        shared::ui::frmChannels picker(car, current, parent);
        picker.exec();
        return picker.result();
    };
}

ChannelPick anyChannelPick(const shared::CarChannelTable& car, QWidget* parent,
                           std::function<QString(std::int16_t current)> caption) {
    return [&car, parent, caption = std::move(caption)](std::int16_t current) {
        shared::ui::frmChannels picker(car, current, parent);
        picker.setWindowTitle(caption(current));
        picker.exec();
        return picker.result();
    };
}

ChannelPick analogChannelPick(const shared::CarChannelTable& car, QWidget* parent) {
    return [&car, parent](std::int16_t) {
        shared::ui::frmChlAnalog picker(car, parent);
        picker.exec();
        return picker.result();
    };
}

}  // namespace config::features::ui
