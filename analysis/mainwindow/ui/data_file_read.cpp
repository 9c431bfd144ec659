#include "analysis/mainwindow/ui/data_file_read.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "shared/share_answer.h"
#include "shared/ui/form_util.h"

namespace analysis::mainwindow::ui {
namespace {

using namespace std::chrono_literals;
using shared::ui::qs;

// A read that ends within this shows no progress window.
constexpr auto kQuickRead = 100ms;
// How often the window looks how far a longer read got.
constexpr auto kLook = 50ms;

// The bar in KiB, so a file of any size fits its range.
int kib(std::uint64_t bytes) { return static_cast<int>(std::min<std::uint64_t>(bytes / 1024, INT32_MAX)); }

}  // namespace

DataFileRead readDataFileWithin(QWidget* parent, const std::string& path, core::DataFileCopy::Others others) {
    DataFileRead read;
    if (core::OpenedDataFileScope::covers(path)) {
        read.Opening = core::OpenDataFile(path);
        return read;
    }
    core::DataFileCopy copy(path, others);
    auto state = copy.waitFor(kQuickRead);
    if (state == core::DataFileCopy::State::Reading) {
        // Modal, so no command starts while the window's loop goes on under the read.
        QProgressDialog progress(parent);
        progress.setObjectName("prgDataFile");
        progress.setWindowTitle(core::kFileOpenTitle);
        progress.setLabelText(qs("Reading " + path));
        progress.setCancelButton(nullptr);
        progress.setWindowModality(Qt::ApplicationModal);
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        progress.setMinimumDuration(0);
        progress.setRange(0, std::max(1, kib(copy.progress().Length)));
        progress.show();
        QEventLoop loop;
        QTimer look;
        look.setInterval(kLook);
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            state = copy.waitFor(0ms);
            const auto now = copy.progress();
            progress.setMaximum(std::max(1, kib(now.Length)));
            progress.setValue(kib(now.Read));
            if (state != core::DataFileCopy::State::Reading) loop.quit();
        });
        look.start();
        loop.exec();
    }
    if (state == core::DataFileCopy::State::NotAnswering) {
        read.NotAnswering = shared::cannotBeReached("The file", path, shared::notAnsweringWords(path));
        return read;
    }
    read.Opening = copy.take();
    return read;
}

}  // namespace analysis::mainwindow::ui
