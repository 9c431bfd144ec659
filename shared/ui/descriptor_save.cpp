#include "shared/ui/descriptor_save.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "platform/core/cp1252.h"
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

namespace {

// One box per group another program renamed while the window renamed it too, naming the group and
// both names as the window shows them ("group 3, name: the file now holds Fuel, this window
// Engine"): the changes the user said Yes to in `yes`, those said No to in `no`.
void askPerGroup(const platform::Error& refused, const shared::ChannelDescriptorTable& table,
                 const QString& title, const platform::WriteIntent& intent,
                 std::vector<platform::FileChange>& yes, std::vector<platform::FileChange>& no) {
    for (const platform::FileChange& change : refused.changes) {
        const std::size_t group = *shared::GroupOfChange(change);
        platform::FileChange shown = change;
        shown.kind = platform::FileChange::Kind::Field;
        shown.name = "group " + std::to_string(group);
        shown.field = "name";
        const std::string now = platform::fetchText(
            std::span(reinterpret_cast<const char*>(change.bytes.data()), change.bytes.size()));
        shown.nowText = now == "Serial" ? "Telltale" : now;
        shown.windowText = table.GroupNames[group];
        platform::Error one = refused;
        one.changes = {shown};
        const bool replace =
            platform::ui::askToReplace(one, QStringLiteral("the name set here"), title, intent).has_value();
        (replace ? yes : no).push_back(change);
    }
}

// Gives the records the changes `refused` name (group names said No to) in the table's bytes as
// read the bytes they had in `base`.
void keepBases(shared::ChannelDescriptorTable& table, const std::vector<std::uint8_t>& base,
               const std::vector<platform::FileChange>& refused) {
    std::vector<std::uint8_t> asRead = table.AsRead.bytes();
    for (const platform::FileChange& change : refused) {
        const auto from = static_cast<std::size_t>(change.offset);
        const std::size_t to = from + change.bytes.size();
        if (base.size() < to || asRead.size() < to) continue;
        std::copy(base.begin() + static_cast<std::ptrdiff_t>(from),
                  base.begin() + static_cast<std::ptrdiff_t>(to),
                  asRead.begin() + static_cast<std::ptrdiff_t>(from));
    }
    table.AsRead = std::move(asRead);
}

}  // namespace

GroupNamesSave saveGroupNames(shared::ChannelDescriptorTable& table, std::string_view setupDirectory,
                              const QString& title, std::string_view failureWords) {
    const platform::FileState read = table.State;
    const std::vector<std::uint8_t> readBytes = table.AsRead;
    const QString replacement = QStringLiteral("your settings");
    GroupNamesSave saved;
    std::vector<platform::FileChange> refusedGroups;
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
        const bool groups = std::all_of(refused.changes.begin(), refused.changes.end(),
                                        [](const auto& c) { return shared::GroupOfChange(c).has_value(); });
        if (!groups) {
            auto asked = platform::ui::askToReplace(refused, replacement, title, intent);
            if (!asked) return {platform::Status::fail(platform::ErrorCode::Refused, "not written over"), {}};
            if (*asked == intent) break;
            intent = std::move(*asked);
            continue;
        }
        // Each box answers for its group: Yes writes the name set here over the other program's,
        // No leaves the file's name; the groups no box named are written all the same.
        std::vector<platform::FileChange> yes, no;
        askPerGroup(refused, table, title, intent, yes, no);
        const auto leftOut = shared::LeaveOutGroupNames(table, no);
        refusedGroups.insert(refusedGroups.end(), no.begin(), no.end());
        saved.leftOut.insert(saved.leftOut.end(), leftOut.begin(), leftOut.end());
        intent = intent.confirming(yes);
    }
    // A No covers its box alone: the group keeps, as its base, the name the window's name was
    // typed over, not the name the other program gave it, so the next OK asks about it again
    // rather than writing it unasked over the file's name.
    if (table.AsRead != readBytes) keepBases(table, readBytes, refusedGroups);
    // No to every box with nothing else renamed writes nothing: the window keeps its names.
    if (saved.status.ok() && !saved.leftOut.empty() && table.AsRead == readBytes)
        return {platform::Status::fail(platform::ErrorCode::Refused, "not written over"), saved.leftOut};
    if (!saved.status.ok()) {
        const std::string text = failureWords.empty()
                                     ? saved.status.message()
                                     : std::string(failureWords) + "\n\n" + saved.status.message();
        platform::ui::msgBox(qs(text), platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation, title);
    }
    return saved;
}

}  // namespace shared::ui
