#include "shared/ui/channel_context.h"

#include <QColor>

#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "shared/ui/descriptor_save.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

void reportSaveFailure(const platform::Status& status) {
    if (status.ok()) return;
    platform::ui::msgBox(shared::ui::qs(status.message()), platform::ui::Buttons::OkOnly,
                         platform::ui::Icon::Exclamation, "Save File");
}

void writeDescriptor(ChannelContext& ctx, std::int16_t id) { writeDescriptors(ctx, std::span(&id, 1)); }

void writeDescriptors(ChannelContext& ctx, std::span<const std::int16_t> ids) {
    (void)saveDescriptors(*ctx.descriptors, [&ctx, ids](platform::WriteIntent intent) {
        return shared::WriteChannelDescriptors(ctx.setupDirectory, *ctx.descriptors, *ctx.car, ids, intent);
    });
}

QColor paletteColour(const ChannelContext& ctx, std::int16_t index) {
    if (!ctx.palette || index < 0 || index >= static_cast<std::int16_t>(shared::kPaletteSize))
        return Qt::black;
    const auto c = (*ctx.palette)[static_cast<std::size_t>(index)];
    return platform::ui::toQColor(c);
}

}  // namespace shared::ui
