#pragma once
// "Math Channels": picks one definition of the math channel editor's working list, narrowed by
// the typed start of a name. After it closed, Position() is the picked definition's position
// in the list, -1 when cancelled.

#include <QDialog>
#include <string>
#include <vector>

#include "analysis/math/math_definitions.h"

class QListWidget;

namespace analysis::math::ui {

class frmChlMath : public QDialog {
    Q_OBJECT
public:
    explicit frmChlMath(const std::vector<MathDefinition>& working, QWidget* parent = nullptr);

    int Position() const { return m_position; }
    void LoadChannels();
    void reject() override;  // Cancel, Escape and the close box

private:
    void cmdOK_Click();
    bool eventFilter(QObject* watched, QEvent* event) override;

    const std::vector<MathDefinition>& m_working;
    std::string m_filter;
    int m_position = -1;
    QListWidget* lstChannels;
};

}  // namespace analysis::math::ui
