#pragma once
// The event marker controls shared by the channel editor's Events page and the event dialog:
// "Event Marker" (enabled flag, threshold, units), "Condition" (seven options) and "Min/Max".

#include <array>

#include <QObject>

#include "analysis/dialogs/channel_edit.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace analysis::dialogs::ui {

class EventControls : public QObject {
    Q_OBJECT
public:
    /// Builds the three frames on `page`, the condition frame `conditionLeft` twips to the right.
    /// With `flagRule` ticking the event flag enables the threshold and clearing it disables it.
    EventControls(QWidget* page, int top, int conditionLeft, bool flagRule);

    /// Fills the controls; the event flag's rule runs first, then the condition's.
    void fill(const ChannelEditForm& form);
    /// Shows a form's values in the controls that do not show them yet (a follow): a box already
    /// showing its value keeps its cursor; the enabling rules run again.
    void show(const ChannelEditForm& form);
    /// Reads the marker, threshold, condition and min/max into a form.
    void read(ChannelEditForm& form) const;
    void chkEvent_Click();
    void optCondition_Click(int option);

    QCheckBox* chkEvent;
    QLineEdit* txtEventLimit;
    QLineEdit* txtUnits;
    std::array<QRadioButton*, 7> optCondition{};
    QCheckBox* chkMin;
    QCheckBox* chkMax;
};

}  // namespace analysis::dialogs::ui
