/*
 * Fills five hooks of the tree's services with lambdas that each open one dialog and hand its
 * outcome back in the form the tree expects. Apart from the channel pick, which gets the host
 * itself, each hook asks the host for its plot context when it is called, not when it is set.
 */
#include "analysis/dialogs/ui/tree_dialogs.h"

#include "analysis/dialogs/ui/frmChlColor.h"
#include "analysis/dialogs/ui/frmChlSelect.h"
#include "analysis/dialogs/ui/frmEventEdit.h"
#include "analysis/dialogs/ui/frmScaleEdit.h"

namespace analysis::dialogs::ui {

// The parent pointer is copied into each hook, so it too has to stay valid for as long as a hook
// can be called.
void setChannelDialogServices(tree::TreeServices& services, mainwindow::FolderHost& host,
                              mainwindow::ChannelGroupTable& groups, QWidget* parent) {
    services.PickChannels = [&host, &groups,
                             parent](const std::string& caption) -> std::optional<std::vector<std::string>> {
        ChannelPickResult r = showChannelPick(host, groups, caption, parent);
        // Only a cancelled pick gives nullopt; an accepted one with no channels would come back as
        // an empty list.
        if (!r.Accepted) return std::nullopt;
        return std::move(r.ChosenChannels);
    };
    services.PickChannelColor = [&host, parent](std::int16_t current, std::int16_t option) {
        // The option reaches the picker only as a yes or no: -1 gives true, any other value false.
        return PickChannelColor(host.plotContext(), current, option == -1, parent);
    };
    services.EditScale = [&host, parent](std::int16_t channel) -> std::optional<tree::ScaleEdit> {
        const ScaleEditResult r = showScaleEdit(host.plotContext(), channel, parent);
        // A filter confirmed in the filter dialog changed the channels even when the scaling
        // dialog was then cancelled: the caller must make their samples again.
        if (!r.Accepted && !r.FilterChanged) return std::nullopt;
        return tree::ScaleEdit{r.FilterChanged};
    };
    services.EditFft = [&host, parent](std::int16_t channel) {
        return showFftEdit(host.plotContext(), channel, parent);
    };
    services.EditEvents = [&host, parent](std::int16_t channel) {
        return showEventEdit(host.plotContext(), channel, parent);
    };
}

}  // namespace analysis::dialogs::ui
