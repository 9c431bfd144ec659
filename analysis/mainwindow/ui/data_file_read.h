#pragma once
// Reading an outing's logger data file for a window, whose thread makes no file call that can hang
// on a share the file may stand on: the file is read whole on a worker (core::DataFileCopy) while
// the window's loop goes on, a long read showing how far it got; a share that gives nothing within
// the bound is given up and named. Every load of an outing reads its file through this, then loads
// from the copy (core::OpenedDataFileScope).

#include <optional>
#include <string>

#include "analysis/core/data_file_copy.h"
#include "analysis/core/outing_open.h"

class QWidget;

namespace analysis::mainwindow::ui {

/// What a read of a data file gave: the opening (as OpenDataFile gives it, its file a copy in
/// memory), or where its share did not answer in time, the sentence that says so: "The file <path>
/// cannot be reached: the share <source> mounted at <point> is not answering."
struct DataFileRead {
    std::optional<core::DataFileOpening> Opening;
    std::string NotAnswering;
};

/// Reads the data file at `path` off the window's thread; the progress window, shown while a read
/// takes long, is modal over `parent`. Within a scope that already answers for `path`, its copy.
/// A tick's read waits for no other program's save (Others::DoNotWait).
DataFileRead readDataFileWithin(QWidget* parent, const std::string& path,
                                core::DataFileCopy::Others others = core::DataFileCopy::Others::Wait);

}  // namespace analysis::mainwindow::ui
