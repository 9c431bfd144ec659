#include "shared/ui/save_with_car_file.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/core/paired_save.h"
#include "platform/ui/message_box.h"
#include "shared/ui/form_util.h"
#include "shared/ui/setup_files.h"

namespace shared::ui {

namespace {

// Puts back the other file, written by a save that is not made: a file the save made goes again
// (the copy is then as no file holds it), any other is put back by the window.
platform::Status putBackOther(platform::PairedSave* pair, const PairedFile& other) {
    if (!pair || !pair->made(other.path)) return other.putBack();
    auto back = pair->putBack();
    if (other.abandon) other.abandon();
    return back;
}

// Plays back a journal left by a save of `other` and the car file that did not reach the disk
// whole (said by the put-back notice); fails, naming the journal and why, when one is left that
// cannot be played back: both files then stay for the next open to put back.
platform::Status playBackLeftSave(const shared::CarStore& cars, const PairedFile& other) {
    std::vector<std::string> files{cars.currentCarFilePath().string()};
    if (other.oneFile) files.insert(files.begin(), other.path);
    for (const std::string& file : files) {
        if (file.empty()) continue;
        if (auto back = platform::putBackPairedSave(file); !back) return back.error();
    }
    return platform::Status::success();
}

// The words of a save of the pair not made: "Nothing was saved" only where neither file holds what
// it wrote (a put-back refused may leave one or both with the save's bytes: its words say which).
std::string nothingSavedUnless(const platform::Status& unmade) {
    if (unmade.error().newBytesInPlace) return unmade.message();
    return "Nothing was saved: " + unmade.message();
}

}  // namespace

bool saveWithCarFile(shared::CarStore& cars, const PairedFile& other) {
    // A journal an earlier save of these files left (its put-back could not be made lasting) is
    // played back before this save takes anything of either file: the save then goes over both as
    // they stand, never over one the old save left new and one it left old.
    if (auto back = playBackLeftSave(cars, other); !back) {
        if (other.abandon) other.abandon();
        cars.revertToRead();
        platform::ui::msgBox(qs("Nothing was saved: " + back.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Save File");
        return false;
    }
    const bool carChanged = cars.changedSinceRead();
    // The car file's box comes first: a No there writes no file at all.
    std::optional<platform::WriteIntent> carIntent = platform::WriteIntent::Own;
    if (carChanged) carIntent = askCarSave(cars);
    if (!carIntent) {
        if (other.abandon) other.abandon();
        return false;
    }
    const std::string carFile = cars.currentCarFilePath().string();
    bool otherSaved = false;
    bool otherChanged = false;
    platform::Status carSaved = platform::Status::success();
    platform::Status ended = platform::Status::success();
    platform::Status back = platform::Status::success();
    platform::Status unmade = platform::Status::success();
    std::vector<platform::ui::MessageRequest> said;
    {
        // What the writes have to say waits until the file written first is put back, and comes in
        // one box with what was and was not written.
        platform::ui::HeldMessages held;
        // A program that ends between the two files leaves both to be put back at the next open.
        std::optional<platform::PairedSave> pair;
        if (other.oneFile && carChanged) pair.emplace(other.path, carFile);
        otherSaved = other.write();
        if (otherSaved) {
            if (!carChanged) return true;
            // The store as it stood before the write, for a save whose end cannot be made lasting.
            std::optional<shared::CarStore> beforeWrite;
            if (pair) beforeWrite.emplace(cars);
            carSaved = cars.SaveCarFile(*carIntent);
            if (carSaved.ok() && pair) ended = pair->end();
            if (carSaved.ok() && ended.ok()) return true;
            if (!ended.ok()) {
                // The pair put both files back as they were (or said why not): the store is again
                // as it was before the write, and the window's settings leave the other file's copy.
                pair.reset();
                cars = std::move(*beforeWrite);
                cars.revertToRead();
                if (other.abandon) other.abandon();
                said = held.take();
            }
        }
        if (ended.ok()) {
            cars.revertToRead();
            // Whether the other file holds bytes of this save now: the pair knows; without one, a
            // file written is as the write said.
            otherChanged = pair ? pair->changed(other.path) : otherSaved;
            if (otherChanged) back = putBackOther(pair ? &*pair : nullptr, other);
            // A write whose flush the system refused may have changed either file (one renamed in
            // before its folder's flush failed): the pair puts both back and says what they hold.
            if (pair) unmade = pair->end();
            // Not made, both files are put back as they stood before the save (now, or by the
            // journal kept for the next open): the other file's copy is again as it was then, so
            // the window's next OK writes its settings again.
            if (!unmade.ok() && other.abandon) other.abandon();
            said = held.take();
        }
    }
    if (!ended.ok()) {
        QString text;
        for (const auto& request : said) text += request.text + "\n\n";
        text += qs(nothingSavedUnless(ended));
        platform::ui::msgBox(text, platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                             "Save File");
        return false;
    }
    // A save of the other file alone (the car record unchanged) says what its write said; a No to
    // the other file's box writes nothing and says nothing more.
    if (!carChanged || (!otherSaved && !otherChanged && said.empty())) {
        for (const auto& request : said)
            platform::ui::msgBox(request.text, request.buttons, request.icon, request.title,
                                 request.defaultButton);
        return false;
    }
    QString text;
    for (const auto& request : said) text += request.text + "\n\n";
    if (!carSaved.ok()) text += qs(carSaved.message() + "\n\n");
    const std::string carNot = otherSaved ? "the car file " + carFile + " could not be written"
                                          : "the car file " + carFile + " was not written";
    std::string outcome;
    if (!unmade.ok())
        outcome = nothingSavedUnless(unmade);
    else if (!otherSaved && !otherChanged)
        outcome = "Nothing was saved: " + other.path + " is as it was, and " + carNot + ".";
    else if (!otherChanged)
        outcome = "Nothing was saved: " + carNot + ", and " + other.path +
                  " was not written (it needed no change).";
    else if (back.ok())
        outcome = "Nothing was saved: " + carNot + ", and " + other.path + " is put back as it was.";
    else
        outcome = other.path + " holds " + other.holds + ", but " + carNot + ", and " + other.path +
                  " could not be put back as it was: " + back.message();
    text += qs(outcome);
    platform::ui::msgBox(text, platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation, "Save File");
    return false;
}

}  // namespace shared::ui
