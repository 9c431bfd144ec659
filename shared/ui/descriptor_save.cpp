#include "shared/ui/descriptor_save.h"

#include <algorithm>

#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

platform::Status saveDescriptors(const shared::ChannelDescriptorTable& table, const DescriptorWrite& write,
                                 const QString& title) {
    // The read the window's records come from, taken before the write reads the file again.
    const platform::FileState read = table.State;
    const QString replacement = QStringLiteral("your settings");
    const auto ask = [&](const platform::Error& refused,
                         const platform::WriteIntent& current) -> std::optional<platform::WriteIntent> {
        const bool partRead = std::any_of(refused.changes.begin(), refused.changes.end(), [](const auto& c) {
            return c.kind == platform::FileChange::Kind::PartRead;
        });
        // Only the records change: what was not read stays in the file. The answer waives that
        // refusal alone; the records are still compared, and one changed meanwhile is asked about.
        if (partRead && read.isPartial())
            return platform::ui::askToWriteIntoPartRead(read, replacement, title, current);
        // Records changed since they were read: the box names the file and every one of them.
        return platform::ui::askToReplace(refused, replacement, title, current);
    };
    const auto status =
        platform::ui::writeAsking([&](const platform::WriteIntent& intent) { return write(intent); }, ask);
    if (!status) return platform::Status::fail(platform::ErrorCode::Refused, "not written over");
    if (!status->ok())
        platform::ui::msgBox(qs(status->message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, title);
    return *status;
}

GroupNamesSave saveGroupNames(shared::ChannelDescriptorTable& table, std::string_view setupDirectory,
                              const QString& title) {
    const platform::FileState read = table.State;
    const QString replacement = QStringLiteral("your settings");
    GroupNamesSave saved;
    platform::WriteIntent intent = platform::WriteIntent::Own;
    for (;;) {
        saved.status = shared::WriteChannelGroups(setupDirectory, table, intent);
        if (saved.status || saved.status.error().changes.empty()) break;
        const platform::Error refused = saved.status.error();
        const bool partRead = std::any_of(refused.changes.begin(), refused.changes.end(), [](const auto& c) {
            return c.kind == platform::FileChange::Kind::PartRead;
        });
        if (partRead && read.isPartial()) {
            auto asked = platform::ui::askToWriteIntoPartRead(read, replacement, title, intent);
            if (!asked) return {platform::Status::fail(platform::ErrorCode::Refused, "not written over"), {}};
            if (*asked == intent) break;
            intent = std::move(*asked);
            continue;
        }
        if (auto asked = platform::ui::askToReplace(refused, replacement, title, intent)) {
            if (*asked == intent) break;
            intent = std::move(*asked);
            continue;
        }
        // No covers the groups that box named: the file keeps their names, the others are written.
        const auto leftOut = shared::LeaveOutGroupNames(table, refused.changes);
        if (leftOut.empty())
            return {platform::Status::fail(platform::ErrorCode::Refused, "not written over"), {}};
        saved.leftOut.insert(saved.leftOut.end(), leftOut.begin(), leftOut.end());
    }
    if (!saved.status.ok())
        platform::ui::msgBox(qs(saved.status.message()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, title);
    return saved;
}

}  // namespace shared::ui
