/*
 * Supplies the callbacks that open the descriptor picker and the group names window; both capture
 * the session by reference, so it must outlive the returned services.
 */
#include "analysis/dialogs/ui/channel_table_services.h"

#include <array>
#include <string>

#include "analysis/dialogs/ui/group_names_window.h"
#include "shared/ui/channel_pickers.h"

namespace analysis::dialogs::ui {

ChannelTableServices channelTableServices(core::AnalysisSession& session) {
    ChannelTableServices services;
    services.ChooseDescriptor = [&session](QWidget* parent, std::int16_t current) {
        shared::ui::frmChlDefID picker(session.Descriptors, current, parent);
        picker.exec();
        return picker.result();
    };
    services.EditGroupNames = [&session](QWidget* parent) {
        // The window receives a copy instead of the session's own array, and stored() tells the
        // caller whether the names were stored.
        std::array<std::string, shared::kChannelGroupCount> names = session.Descriptors.GroupNames;
        GroupNamesWindow dialog(session, names, parent);
        dialog.exec();
        return dialog.stored();
    };
    return services;
}

}  // namespace analysis::dialogs::ui
