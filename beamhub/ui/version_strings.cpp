/*
 * Sets product name and version; the other fields keep their defaults.
 */
#include "beamhub/ui/version_strings.h"

namespace beamhub::ui {

VersionStrings ReadVersionStrings() {
    VersionStrings v;
    v.ProductName = "beamhub";
    v.Version = "8.0.3";
    return v;
}

}  // namespace beamhub::ui
