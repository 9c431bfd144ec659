#include "shared/ui/descriptor_save.h"

#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

namespace {

// What a write refused for a record changed meanwhile names: the file and the record, from the
// write layer's "The file <path> was not written over: <record> changed since it was read.";
// the record is the whole message where it is worded otherwise.
struct ChangedRecord {
    std::string file;
    std::string record;
};
ChangedRecord changedRecord(const std::string& message) {
    const std::string file = "The file ";
    const std::string after = " was not written over: ";
    const std::string before = " changed since it was read";
    const auto start = message.find(after);
    const auto end = message.rfind(before);
    if (start == std::string::npos || end == std::string::npos || end < start + after.size())
        return {{}, message};
    return {message.starts_with(file) ? message.substr(file.size(), start - file.size()) : std::string(),
            message.substr(start + after.size(), end - start - after.size())};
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
        // A record changed since it was read: the box names the file and the record.
        const ChangedRecord changed = changedRecord(status.message());
        intent = platform::ui::askToReplaceRecord(read.path.empty() ? changed.file : read.path,
                                                  changed.record, QStringLiteral("your settings"), title);
    } else if (status.code() == platform::ErrorCode::Refused && read.isPartial()) {
        // Only the records change: what was not read stays in the file.
        intent = platform::ui::askToWriteIntoPartRead(read, QStringLiteral("your settings"), title);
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
