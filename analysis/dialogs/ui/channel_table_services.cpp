#include "analysis/dialogs/ui/channel_table_services.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string_view>

#include "platform/core/cp1252.h"

#include "analysis/dialogs/descriptor_write.h"
#include "shared/ui/channel_pickers.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"

namespace analysis::dialogs::ui {

namespace {

constexpr std::string_view kGroupRecord = "group name ";

// The group a refused part of the descriptor file's header names ("group name 3 (Oil)"), or none.
std::optional<std::size_t> groupOf(const platform::FileChange& change) {
    if (change.kind != platform::FileChange::Kind::Record || !change.name.starts_with(kGroupRecord))
        return std::nullopt;
    std::size_t index = 0;
    const char* first = change.name.data() + kGroupRecord.size();
    const auto [end, ec] = std::from_chars(first, change.name.data() + change.name.size(), index);
    if (ec != std::errc() || end == first || index >= shared::kChannelGroupCount) return std::nullopt;
    return index;
}

// The box over group names another program changed too: one per group, naming the group and
// both names ("group 3, name: the file now holds Fuel, this window Engine"). Yes to every one
// gives `current` confirming them; No to any, nothing.
std::optional<platform::WriteIntent> askOverGroupNames(
    const platform::Error& refused, const std::array<std::string, shared::kChannelGroupCount>& names,
    const platform::WriteIntent& current) {
    const bool groups = !refused.changes.empty() &&
                        std::all_of(refused.changes.begin(), refused.changes.end(),
                                    [](const platform::FileChange& c) { return groupOf(c).has_value(); });
    if (!groups)
        return platform::ui::askToReplace(refused, QStringLiteral("the names set here"),
                                          QStringLiteral("Group Names"), current);
    platform::WriteIntent intent = current;
    for (const platform::FileChange& change : refused.changes) {
        const std::size_t group = *groupOf(change);
        platform::FileChange shown = change;
        shown.kind = platform::FileChange::Kind::Field;
        shown.name = "group " + std::to_string(group);
        shown.field = "name";
        shown.nowText = platform::fetchText(
            std::span(reinterpret_cast<const char*>(change.bytes.data()), change.bytes.size()));
        shown.windowText = names[group];
        platform::Error one = refused;
        one.changes = {shown};
        if (!platform::ui::askToReplace(one, QStringLiteral("the name set here"),
                                        QStringLiteral("Group Names"), intent))
            return std::nullopt;
        intent = intent.confirming(std::span(&change, 1));
    }
    return intent;
}

}  // namespace

ChannelTableServices channelTableServices(core::AnalysisSession& session) {
    ChannelTableServices services;
    services.ChooseDescriptor = [&session](QWidget* parent) {
        shared::ui::frmChlDefID picker(session.Descriptors, parent);
        picker.exec();
        return picker.result();
    };
    services.EditGroupNames = [&session](QWidget* parent) {
        auto names = session.Descriptors.GroupNames;
        bool stored = false;
        shared::ui::frmGroupNames dialog(
            names, std::function<bool()>([&] {
                // Only the names the user changed are written, each over the name it replaces.
                if (names == session.Descriptors.GroupNames) return true;
                // A group renamed here and by another program meanwhile is asked about, one box per
                // group with both names; No writes nothing and the dialog stays open as edited.
                const auto st = platform::ui::writeAsking(
                    [&](const platform::WriteIntent& intent) {
                        return storeGroupNames(session, names, intent);
                    },
                    [&](const platform::Error& refused, const platform::WriteIntent& current) {
                        return askOverGroupNames(refused, names, current);
                    });
                if (!st) return false;
                if (*st) {
                    stored = true;
                    return true;
                }
                // The file and the reason, under the program's own words; the names stay shown.
                platform::ui::msgBox(QString::fromStdString(std::string(kUnableToWriteDescriptorText) +
                                                            "\n\n" + st->message()),
                                     platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                                     "Group Names");
                return false;
            }),
            parent);
        dialog.exec();
        return stored;
    };
    return services;
}

}  // namespace analysis::dialogs::ui
