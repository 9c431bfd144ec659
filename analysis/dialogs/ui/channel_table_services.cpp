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
                // Only the names the user changed are written, each over the name it replaces.
                if (names == session.Descriptors.GroupNames) return;
                auto st = storeGroupNames(session, names);
                if (st.code() == platform::ErrorCode::Changed &&
                    platform::ui::msgBox(
                        QString::fromStdString(st.message()) + "\n\nReplace it with the names set here?",
                        platform::ui::Buttons::YesNo, platform::ui::Icon::Question, "Group Names",
                        platform::ui::DefaultButton::Second) == platform::ui::Answer::Yes)
                    st = storeGroupNames(session, names, platform::WriteIntent::Confirmed);
                if (st) {
                    stored = true;
                    return;
                }
                if (st.code() == platform::ErrorCode::Changed) return;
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
