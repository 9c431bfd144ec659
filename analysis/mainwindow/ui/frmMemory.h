#pragma once
// "Memory": the logger memory report of the current outing, drawn on the window and drawn
// again whenever the window changes size.

#include <array>
#include <vector>

#include <QDialog>

#include "analysis/mainwindow/memory_report.h"

class QLabel;

namespace platform::ui {
class SurfaceView;
class DrawSurface;
}  // namespace platform::ui

namespace analysis::mainwindow::ui {

class frmMemory : public QDialog {
    Q_OBJECT
public:
    /// The report of `rows` (CurrentOutingMemoryRows).
    explicit frmMemory(std::vector<MemoryReportRow> rows, QWidget* parent = nullptr);

    /// Clears the window and draws the report.
    void PartitionMemory();
    /// The rows the report lists.
    const std::vector<MemoryReportRow>& rows() const { return m_rows; }
    platform::ui::DrawSurface& surface();

private:
    std::vector<MemoryReportRow> m_rows;
    platform::ui::SurfaceView* m_view = nullptr;
    std::array<QLabel*, kMemoryColumns> Label1{};
};

}  // namespace analysis::mainwindow::ui
