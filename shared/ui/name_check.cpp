/*
 * Wraps the shared character test for use in forms: a name that passes returns quietly, one that
 * fails brings up the warning first.
 */
#include "shared/ui/name_check.h"

#include "platform/ui/message_box.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

bool HasIllegalCharacters(const QString& name) {
    if (!shared::HasIllegalCharacters(ss(name))) return false;
    platform::ui::msgBox(qs(kIllegalCharacterText), platform::ui::Buttons::OkOnly,
                         platform::ui::Icon::Exclamation, qs(kCheckStringTitle));
    return true;
}

}  // namespace shared::ui
