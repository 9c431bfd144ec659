#pragma once
// The virtual dash ("Virtual Dash"): speed, engine speed, fuel and lateral acceleration gauges
// and an odometer. UpdateGauges moves the speed and engine-speed gauges to the current outing's
// values at the folder's time cursor; the others keep their design settings. Escape closes it.

#include <array>

#include <QWidget>

#include "analysis/core/analysis_session.h"

namespace shared::ui {
class AngularGauge;
class Odometer;
}  // namespace shared::ui

namespace analysis::dash {

class frmVirtualDash : public QWidget {
    Q_OBJECT
public:
    explicit frmVirtualDash(core::AnalysisSession& session, QWidget* parent = nullptr);

    void UpdateGauges();
    const shared::ui::AngularGauge& gauge(int index) const {
        return *ioGauge[static_cast<std::size_t>(index)];
    }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    core::AnalysisSession& m_session;
    std::array<shared::ui::AngularGauge*, 4> ioGauge{};
    shared::ui::Odometer* iOdometerX1 = nullptr;
};

}  // namespace analysis::dash
