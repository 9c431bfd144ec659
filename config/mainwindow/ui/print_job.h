#pragma once
// The configuration program prints through the shared print job (shared/ui/print_job.h).

#include "shared/ui/print_job.h"

namespace config {

using shared::ui::choosePdfPath;
using shared::ui::PrintDocument;
using shared::ui::runPrintJob;

}  // namespace config
