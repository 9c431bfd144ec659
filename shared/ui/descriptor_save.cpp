#include "shared/ui/descriptor_save.h"

#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

namespace {

// The records a refused write names: the text between the file's name and "changed since it
// was read" of the write layer's message, or the message itself.
std::string changedRecords(const std::string& message) {
    const std::string after = " was not written over: ";
    const std::string before = " changed since it was read";
    const auto start = message.find(after);
    const auto end = message.rfind(before);
    if (start == std::string::npos || end == std::string::npos || end < start + after.size()) return message;
    return message.substr(start + after.size(), end - start - after.size());
}

}  // namespace

platform::Status saveDescriptors(const shared::ChannelDescriptorTable& table, const DescriptorWrite& write,
                                 const QString& title) {
    // The read the window's records come from, taken before the write reads the file again.
    const platform::FileState read = table.State;
    auto status = write(platform::WriteIntent::Own);
    if (status.ok()) return status;
    std::optional<platform::WriteIntent> intent;
    if (status.code() == platform::ErrorCode::Changed) {
        // The file is no longer the version any record was read from: the box says so and names
        // the record.
        platform::FileState asked = platform::FileState::loaded(read.path);
        asked.version = platform::FileVersion{};
        intent = platform::ui::askToReplace(
            asked,
            qs("your settings of " + changedRecords(status.message()) + ", which changed there meanwhile"),
            title);
    } else if (status.code() == platform::ErrorCode::Refused && read.isPartial()) {
        intent = platform::ui::askToReplace(read, QStringLiteral("your settings"), title);
    } else {
        platform::ui::msgBox(qs(status.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, title);
        return status;
    }
    if (!intent) return platform::Status::fail(platform::ErrorCode::Refused, "not written over");
    status = write(*intent);
    if (!status.ok())
        platform::ui::msgBox(qs(status.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, title);
    return status;
}

}  // namespace shared::ui
