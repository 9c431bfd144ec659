#include "logpull/onboard_math_check.h"

#include "shared/channel_descriptors.h"
#include "shared/folder_paths.h"
#include "shared/math/onboard_math_image.h"

namespace logpull {

bool remakeOnboardMathToSend(UserPrompts& prompts, const platform::SettingsStore& store, CarFile& car) {
    if (!car.state.isLoaded() || car.number < 1) return true;
    shared::FolderPaths paths;
    shared::ReadDirectorySettings(store, paths);
    auto saved = shared::math::readSavedOnboardMath(paths.MathDirectory, car.number);
    if (!saved) return true;
    shared::ChannelDescriptorTable table;
    if (!shared::ReadChannelDescriptors(paths.SetupDirectory, table)) return true;
    shared::CarConfig record = car.record;
    auto said = shared::math::remakeOnboardMath(record, car.state.path, *saved,
                                                shared::math::carChannelNames(table, record.TagIds));
    if (!said) return true;
    if (record.toBytes() != car.record.toBytes()) {
        const shared::CarConfig before = car.record;
        car.record = record;
        if (auto written = WriteCarFile(car, platform::WriteIntent::Own); !written) {
            car.record = before;
            prompts.message(*said + "\n\nThe car file could not be written: " + written.message() +
                            "\nThe configuration was not sent.");
            return false;
        }
    }
    prompts.message(*said);
    return true;
}

}  // namespace logpull
