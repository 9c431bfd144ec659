#include "analysis/dialogs/ui/channel_table_services.h"

#include "analysis/dialogs/descriptor_write.h"
#include "shared/ui/channel_pickers.h"
#include "platform/ui/message_box.h"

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
                auto& groups = session.Descriptors.GroupNames;
                const auto before = groups;
                groups = names;
                if (shared::WriteChannelGroups(session.SetupDirectory, session.Descriptors)) {
                    stored = true;
                    return;
                }
                groups = before;
                platform::ui::msgBox(kUnableToWriteDescriptorText, platform::ui::Buttons::OkOnly,
                                     platform::ui::Icon::Exclamation, "Group Names");
            },
            parent);
        dialog.exec();
        return stored;
    };
    return services;
}

}  // namespace analysis::dialogs::ui
