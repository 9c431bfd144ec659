#include "shared/ui/channel_context.h"

#include <QColor>

#include "platform/ui/colour.h"
#include "platform/ui/message_box.h"
#include "shared/ui/descriptor_save.h"
#include "shared/ui/form_util.h"
#include "shared/ui/setup_files.h"

namespace shared::ui {

void reportSaveFailure(const platform::Status& status) {
    if (status.ok()) return;
    platform::ui::msgBox(shared::ui::qs(status.message()), platform::ui::Buttons::OkOnly,
                         platform::ui::Icon::Exclamation, "Save File");
}

namespace {

// The window's refused settings of these entries go: each is again as it was settled.
void settleBack(ChannelContext& ctx, std::span<const std::int16_t> ids) {
    auto& car = *ctx.car;
    for (const std::int16_t id : ids) {
        const auto k = static_cast<std::size_t>(id);
        if (id >= 0 && k < car.Entries.size() && k < car.Settled.size()) car.Entries[k] = car.Settled[k];
    }
}

platform::Status writeEntries(ChannelContext& ctx, std::span<const std::int16_t> ids) {
    return saveDescriptors(*ctx.descriptors, [&ctx, ids](platform::WriteIntent intent) {
        return shared::WriteChannelDescriptors(ctx.setupDirectory, *ctx.descriptors, *ctx.car, ids, intent);
    });
}

void sayNotSaved(const std::string& text) {
    platform::ui::msgBox(qs(text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                         "Save File");
}

}  // namespace

bool writeDescriptor(ChannelContext& ctx, std::int16_t id) {
    return writeDescriptors(ctx, std::span(&id, 1));
}

bool writeDescriptors(ChannelContext& ctx, std::span<const std::int16_t> ids) {
    if (writeEntries(ctx, ids).ok()) return true;
    settleBack(ctx, ids);
    return false;
}

bool saveDescriptorsAndCarFile(ChannelContext& ctx, std::span<const std::int16_t> ids) {
    if (!ctx.cars) return writeDescriptors(ctx, ids) && ctx.saveCarFile();
    auto& cars = *ctx.cars;
    const bool carChanged = cars.changedSinceRead();
    // The car file's box comes first: a No there writes no file at all.
    std::optional<platform::WriteIntent> carIntent = platform::WriteIntent::Own;
    if (carChanged) carIntent = askCarSave(cars);
    if (!carIntent) {
        settleBack(ctx, ids);
        return false;
    }
    // The descriptor file as it stands before the write, to put back should the car file then fail.
    shared::ChannelDescriptorTable before;
    const bool beforeRead = shared::ReadChannelDescriptorFile(ctx.setupDirectory, before).isLoaded();
    if (!writeEntries(ctx, ids).ok()) {
        settleBack(ctx, ids);
        cars.revertToRead();
        return false;
    }
    if (!carChanged) return true;
    const auto saved = cars.SaveCarFile(*carIntent);
    if (saved.ok()) return true;
    cars.revertToRead();
    // The descriptors written go back to the bytes the file held, so neither file holds the window's
    // settings.
    // Whether an id exists on the car is the car's own, not the record's: it stays.
    std::vector<std::int16_t> available;
    for (const std::int16_t id : ids) {
        auto& entry = ctx.car->Entries[static_cast<std::size_t>(id)];
        available.push_back(entry.Available);
        const auto k = static_cast<std::size_t>(entry.DescriptorIndex);
        if (beforeRead && k < before.Descriptors.size()) entry = before.Descriptors[k];
    }
    const auto restored =
        beforeRead
            ? shared::WriteChannelDescriptors(ctx.setupDirectory, *ctx.descriptors, *ctx.car, ids,
                                              platform::WriteIntent::Own)
            : platform::Status::fail(platform::ErrorCode::Refused, "it could not be read before the write");
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const auto k = static_cast<std::size_t>(ids[i]);
        ctx.car->Entries[k].Available = available[i];
        if (k < ctx.car->Settled.size()) ctx.car->Settled[k].Available = available[i];
    }
    const std::string carFile = cars.currentCarFilePath().string();
    const std::string descriptorFile = shared::ChannelDescriptorPath(ctx.setupDirectory);
    if (restored.ok()) {
        sayNotSaved(saved.message() + "\n\nNothing was saved: the car file " + carFile +
                    " could not be written, and the channel settings written into " + descriptorFile +
                    " are put back as they were.");
    } else {
        settleBack(ctx, ids);
        sayNotSaved(saved.message() + "\n\nThe channel settings are saved in " + descriptorFile +
                    ", but the car file " + carFile + " could not be written, and " + descriptorFile +
                    " could not be put back as it was: " + restored.message());
    }
    return false;
}

QColor paletteColour(const ChannelContext& ctx, std::int16_t index) {
    if (!ctx.palette || index < 0 || index >= static_cast<std::int16_t>(shared::kPaletteSize))
        return Qt::black;
    const auto c = (*ctx.palette)[static_cast<std::size_t>(index)];
    return platform::ui::toQColor(c);
}

}  // namespace shared::ui
