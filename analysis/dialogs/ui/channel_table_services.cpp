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
                auto st = storeGroupNames(session, names);
                if (st.code() == platform::ErrorCode::Changed) {
                    // The one box over a record changed meanwhile; No writes nothing.
                    if (const auto intent = platform::ui::askToReplace(
                            st.error(), QStringLiteral("the names set here"), QStringLiteral("Group Names")))
                        st = storeGroupNames(session, names, *intent);
                }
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
