#pragma once
// The bit indicator window: the Channel button over a column of lamps, one for each shown bit of
// the folder's indicator channel, lit from the channel's value at the time cursor. A mouse button
// over a lamp opens the indicator menu; the button opens the set-up dialog.

#include <functional>
#include <vector>

#include <QWidget>

#include "analysis/core/analysis_session.h"

class QPushButton;

namespace shared::ui {
class LedRectangle;
}

namespace analysis::dash {

/// What the window asks of the program.
struct BitIndicatorCalls {
    /// The pop-up menu "&Indicators" at a screen point.
    std::function<void(const QPoint&)> ShowMenu;
    /// The Channel button: the set-up dialog, then the window shown again.
    std::function<void()> ChannelButton;
    /// The mouse moved over a lamp: this window becomes the active graph window.
    std::function<void()> MouseOver;
};

class frmBitIndicator : public QWidget {
    Q_OBJECT
public:
    frmBitIndicator(core::AnalysisSession& session, BitIndicatorCalls calls, QWidget* parent = nullptr);

    /// The button's caption and every lamp's state from the indicator channel at the cursor.
    void DrawIndicators();
    /// The lamps from the current folder's bit definitions.
    void LoadDataLabels();
    const std::vector<shared::ui::LedRectangle*>& lamps() const { return ioIndicator; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdChannel_Click();

    core::AnalysisSession& m_session;
    BitIndicatorCalls m_calls;
    QPushButton* cmdChannel = nullptr;
    std::vector<shared::ui::LedRectangle*> ioIndicator;
};

}  // namespace analysis::dash
