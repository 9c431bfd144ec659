#include "shared/ui/save_with_car_file.h"

#include <optional>

#include "platform/core/paired_save.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"
#include "shared/ui/setup_files.h"

namespace shared::ui {

bool saveWithCarFile(shared::CarStore& cars, const PairedFile& other) {
    const bool carChanged = cars.changedSinceRead();
    // The car file's box comes first: a No there writes no file at all.
    std::optional<platform::WriteIntent> carIntent = platform::WriteIntent::Own;
    if (carChanged) carIntent = askCarSave(cars);
    if (!carIntent) {
        if (other.abandon) other.abandon();
        return false;
    }
    const std::string carFile = cars.currentCarFilePath().string();
    platform::Status saved = platform::Status::success();
    platform::Status back = platform::Status::success();
    {
        // A program that ends between the two files leaves both to be put back at the next open.
        std::optional<platform::PairedSave> pair;
        if (other.oneFile && carChanged) pair.emplace(other.path, carFile);
        if (!other.write()) {
            cars.revertToRead();
            return false;
        }
        if (!carChanged) return true;
        saved = cars.SaveCarFile(*carIntent);
        if (saved.ok()) return true;
        cars.revertToRead();
        back = other.putBack();
    }
    const std::string text = back.ok()
                                 ? saved.message() + "\n\nNothing was saved: the car file " + carFile +
                                       " could not be written, and " + other.path + " is put back as it was."
                                 : saved.message() + "\n\n" + other.path + " holds " + other.holds +
                                       ", but the car file " + carFile + " could not be written, and " +
                                       other.path + " could not be put back as it was: " + back.message();
    platform::ui::msgBox(qs(text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                         "Save File");
    return false;
}

}  // namespace shared::ui
