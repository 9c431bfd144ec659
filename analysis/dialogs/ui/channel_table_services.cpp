#include "analysis/dialogs/ui/channel_table_services.h"

#include <functional>

#include "shared/ui/channel_pickers.h"
#include "shared/ui/descriptor_save.h"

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
        const auto write = [&] {
            // Only the names the user changed are written, each over the name it replaces.
            if (names == session.Descriptors.GroupNames) return true;
            shared::ChannelDescriptorTable table = session.Descriptors;
            table.GroupNames = names;
            // A group renamed here and by another program meanwhile is asked about in a box of its
            // own; a group the user said No to keeps the window open with the name typed for it, the
            // groups said Yes to, and the others, are written.
            const auto saved =
                shared::ui::saveGroupNames(table, session.SetupDirectory, QStringLiteral("Group Names"),
                                           shared::kUnableToWriteDescriptorText);
            if (!saved.status.ok()) return false;
            session.Descriptors = std::move(table);
            stored = true;
            return saved.allWritten();
        };
        shared::ui::frmGroupNames dialog(names, std::function<bool()>(write), parent);
        dialog.exec();
        return stored;
    };
    return services;
}

}  // namespace analysis::dialogs::ui
