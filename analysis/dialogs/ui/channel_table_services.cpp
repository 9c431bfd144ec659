#include "analysis/dialogs/ui/channel_table_services.h"

#include "analysis/dialogs/descriptor_write.h"
#include "shared/ui/channel_pickers.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"

namespace analysis::dialogs::ui {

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
            names,
            [&] {
                // Only the names the user changed are written, each over the name it replaces.
                if (names == session.Descriptors.GroupNames) return;
                // The one box over the names changed meanwhile, all of them; No writes nothing,
                // Yes goes over them as the box showed them.
                const auto st = platform::ui::writeAsking(
                    [&](const platform::WriteIntent& intent) {
                        return storeGroupNames(session, names, intent);
                    },
                    [](const platform::Error& refused, const platform::WriteIntent& current) {
                        return platform::ui::askToReplace(refused, QStringLiteral("the names set here"),
                                                          QStringLiteral("Group Names"), current);
                    });
                if (!st) return;
                if (*st) {
                    stored = true;
                    return;
                }
                // The file and the reason, under the program's own words.
                platform::ui::msgBox(QString::fromStdString(std::string(kUnableToWriteDescriptorText) +
                                                            "\n\n" + st->message()),
                                     platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                                     "Group Names");
            },
            parent);
        dialog.exec();
        return stored;
    };
    return services;
}

}  // namespace analysis::dialogs::ui
