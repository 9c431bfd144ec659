#pragma once
// The printed configuration reports: the setup listing of the loaded car (kind 0) and the
// channel definitions (1), the analog ids with their inputs and pins (2), every definition of
// the descriptor file (3) and the ECU definitions (4). Plain text at print columns, 8 points,
// black. A report that cannot go on ends with a "listing incomplete" line naming the reason,
// so a cut printout never passes for a whole one.

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/draw_surface.h"
#include "shared/car_config.h"
#include "shared/channel_descriptors.h"
#include "shared/message_titles.h"
#include "shared/telemetry_packets.h"

namespace config::mainwindow {

enum class ReportKind {
    SetupListing = 0,
    ChannelDefinitions = 1,
    AnalogIds = 2,
    AllDefinitions = 3,
    EcuDefinitions = 4
};

using shared::kPrintingTitle;

/// What the reports read; none of it is changed by printing.
struct ReportSources {
    const shared::CarConfig* record = nullptr;
    const shared::CarChannelTable* car = nullptr;
    const shared::ChannelDescriptorTable* descriptors = nullptr;
    /// The current car's telemetry packet table.
    const shared::TelemetryPacketTable* packets = nullptr;
    /// The file name of the current car file.
    std::string carFileName;
    /// Its date and time of last change; none when the file cannot be found.
    std::optional<std::string> carFileDate;
};

/// Prints report `kind` (0..4) on `printer` in 8-point black text; `newPage` ends the page
/// and starts the next. A kind outside 0..4 prints nothing. The caller ends the job.
void PrintConfigReport(platform::ui::DrawSurface& printer, int kind, const ReportSources& sources,
                       const std::function<void()>& newPage = {});

}  // namespace config::mainwindow
