#pragma once
// The setup listing: the loaded car's whole configuration, section by section, under a page
// header naming the car file, its date and the record's version.

#include "config/mainwindow/config_reports.h"
#include "platform/ui/text_page.h"

namespace config::mainwindow {

/// Prints the listing on a page whose font is set; ends with the page number near the
/// bottom of the last page.
void PrintSetupListing(platform::ui::TextPage& page, platform::ui::DrawSurface& printer,
                       const ReportSources& sources);

}  // namespace config::mainwindow
