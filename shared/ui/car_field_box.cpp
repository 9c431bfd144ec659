/*
 * Words a Yes/No question from a list of conflicting fields and returns the answer as a bool;
 * nothing is written here, acting on a Yes is the caller's part.
 */
#include "shared/ui/car_field_box.h"

#include "platform/ui/message_box.h"
#include "shared/message_titles.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

std::string bothChangedText(const std::string& path, const std::vector<shared::CarFieldConflict>& both) {
    // Only a count of 1 gives the singular; an empty list would read "fields" and name none.
    std::string text = "The file " + path + " changed since this window read it, in " +
                       (both.size() == 1 ? "a field" : "fields") + " this window changed too:\n";
    for (const auto& c : both) text += "\n" + c.name + ": the file now holds " + c.theirs + ", this window " + c.mine + ".";
    // Starts from a std::string because + cannot join two plain literals.
    text += std::string("\n\nWrite this window's ") + (both.size() == 1 ? "value" : "values") +
            "? The file's other changes stay as they are.";
    return text;
}

bool askBothChanged(const std::string& path, const std::vector<shared::CarFieldConflict>& both) {
    using platform::ui::Answer;
    // Any answer but Yes returns false.
    return platform::ui::msgBox(qs(bothChangedText(path, both)), platform::ui::Buttons::YesNo,
                                platform::ui::Icon::Exclamation, qs(shared::kSaveFileTitle),
                                platform::ui::DefaultButton::Second) == Answer::Yes;
}

}  // namespace shared::ui
