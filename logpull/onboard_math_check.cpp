/*
 * Brings a car file's on-board math up to date before its configuration is sent. The saved math is
 * read first, then the channel table, and the math is remade on a copy of the record. The car file
 * is written only when that copy differs. True lets the caller send, even when nothing could be
 * remade; false stops it.
 */
#include "logpull/onboard_math_check.h"

#include "logpull/setup_within.h"
#include "shared/channel_descriptors.h"
#include "shared/folder_paths.h"
#include "shared/math/onboard_math_image.h"

namespace logpull {

bool remakeOnboardMathToSend(UserPrompts& prompts, const platform::SettingsStore& store, CarFile& car,
                             std::string& silent) {
    if (!car.state.isLoaded() || car.number < 1) return true;
    shared::FolderPaths paths;
    shared::ReadDirectorySettings(store, paths);
    // The math files and the channel definitions are read off the window's thread: a folder whose
    // share does not answer sends nothing, since the math they hold could not be weighed.
    const std::string mathFolder = paths.MathDirectory;
    auto saved = askSetupWithin(mathFolder, [mathFolder, number = car.number] {
        return shared::math::readSavedOnboardMath(mathFolder, number);
    });
    if (!saved) {
        silent = setupNotAnswering("The math folder", mathFolder);
        return false;
    }
    // The outer optional tells whether the folder answered in time, the inner one whether it gave
    // saved math.
    if (!*saved) return true;
    const std::string setupFolder = paths.SetupDirectory;
    auto table = askSetupWithin(setupFolder, [setupFolder] {
        shared::ChannelDescriptorTable read;
        return std::pair{shared::ReadChannelDescriptors(setupFolder, read), std::move(read)};
    });
    if (!table) {
        silent = setupNotAnswering("The setup folder", setupFolder);
        return false;
    }
    if (!table->first) return true;
    shared::CarConfig record = car.record;
    auto said = shared::math::remakeOnboardMath(record, car.state.path, **saved,
                                                shared::math::carChannelNames(table->second, record.TagIds));
    if (!said) return true;
    // Comparing the serialized bytes avoids a needless write; the message below is shown either
    // way.
    if (record.toBytes() != car.record.toBytes()) {
        const shared::CarConfig before = car.record;
        // The write takes the whole car, so the new record goes in first. Both failure paths put
        // the old one back.
        car.record = record;
        std::string unanswered;
        const auto written = WriteCarFileWithin(car, platform::WriteIntent::Own, unanswered);
        if (!written) {
            car.record = before;
            silent = unanswered;
            return false;
        }
        // This failure is told to the user here and leaves silent untouched, so a caller can tell
        // it from a folder that did not answer.
        if (!*written) {
            car.record = before;
            prompts.message(*said + "\n\nThe car file could not be written: " + written->message() +
                            "\nThe configuration was not sent.");
            return false;
        }
    }
    prompts.message(*said);
    return true;
}

}  // namespace logpull
