#pragma once
// "File Properties": a read-only summary of the outing a data file holds, under the single tab
// "General". OK, Cancel and Escape close it; nothing is saved.

#include <array>
#include <string>

#include <QDialog>

#include "analysis/core/analysis_session.h"
#include "analysis/mainwindow/outing_properties.h"
#include "analysis/plot/value_text.h"

class QLabel;
class QPushButton;

namespace analysis::mainwindow::ui {

class frmProperties : public QDialog {
    Q_OBJECT
public:
    /// The window for the data file at `path`, filled as it loads.
    frmProperties(const core::AnalysisSession& session, const std::string& path,
                  const plot::LapDisplay& display, QWidget* parent = nullptr);

    /// The value label of a field (0 "Name :" .. 11 "LCU :").
    QLabel* valueLabel(int field) const { return m_values[static_cast<std::size_t>(field)]; }

private:
    std::array<QLabel*, kPropertyFields> m_values{};
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace analysis::mainwindow::ui
