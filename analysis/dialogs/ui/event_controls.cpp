/*
 * Builds the event marker, condition and min/max controls on a page and carries their values to
 * and from a ChannelEditForm. fill sets everything when a dialog opens, show changes only what
 * differs from the controls, and read collects the user's settings. The enabled state of the
 * threshold box is shared by two rules, the event flag's and the condition's, so the one that runs
 * last decides it.
 */
#include "analysis/dialogs/ui/event_controls.h"

#include <QRadioButton>

#include "analysis/dialogs/ui/form_parts.h"

namespace analysis::dialogs::ui {

using shared::ui::qs;
using shared::ui::ss;

EventControls::EventControls(QWidget* page, int top, int conditionLeft, bool flagRule) : QObject(page) {
    auto* marker = frame(page, "Event Marker", 0, top, 3300, 1600);
    chkEvent = checkBox(marker, "chkEvent", "&Event Enabled", 120, 260);
    txtEventLimit = labelledBox(marker, "txtEventLimit", "&Threshold :", 660, 1200);
    txtUnits = labelledBox(marker, "txtUnits", "&Units :", 1060, 1200);
    txtUnits->setEnabled(false);
    auto* condition = frame(page, "Condition", conditionLeft, top, 2940, 2760);
    const char* captions[] = {"&None",         "&Greater Than", "&Less Than", "&Equal To",
                              "N&ot Equal To", "&True",         "&False"};
    // The position in `captions` is the number stored as ConditionOption, so reordering the
    // captions would change the meaning of stored values. The last button, i = 6, sits at 260 + 6
    // * 350 = 2360 and ends at 2660, inside the frame's height of 2760.
    for (int i = 0; i < 7; ++i) {
        auto* o = new QRadioButton(captions[i], condition);
        o->setObjectName(QString("optCondition(%1)").arg(i));
        shared::ui::place(o, 240, 260 + i * 350, 2500, 300);
        optCondition[static_cast<std::size_t>(i)] = o;
        // clicked comes from the user and not from setChecked, which is why fill and show call
        // optCondition_Click themselves.
        connect(o, &QRadioButton::clicked, this, [this, i] { optCondition_Click(i); });
    }
    auto* minMax = frame(page, "Min/Max", 0, top + 1680, 3300, 1080);
    chkMin = checkBox(minMax, "chkMin", "Mi&nimum", 120, 260);
    chkMax = checkBox(minMax, "chkMax", "Ma&ximum", 120, 620);
    // toggled also fires when code changes the box, so the rule can run twice during fill; it sets
    // the same state both times.
    if (flagRule) connect(chkEvent, &QCheckBox::toggled, this, [this] { chkEvent_Click(); });
}

void EventControls::fill(const ChannelEditForm& f) {
    txtUnits->setText(qs(f.Units));
    chkEvent->setChecked(f.EventEnabled);
    chkEvent_Click();
    // ConditionOption must be 0 to 6 here, since it indexes the array directly. The condition's
    // rule runs after the flag's: with the flag clear and option 1, the threshold is first
    // disabled and then enabled again.
    optCondition[static_cast<std::size_t>(f.ConditionOption)]->setChecked(true);
    optCondition_Click(f.ConditionOption);
    chkMin->setChecked(f.Minimum);
    chkMax->setChecked(f.Maximum);
    txtEventLimit->setText(qs(f.EventThreshold));
    shared::ui::selectWhole(txtEventLimit);
}

void EventControls::show(const ChannelEditForm& f) {
    ChannelEditForm now;
    read(now);
    if (now.EventEnabled != f.EventEnabled) {
        chkEvent->setChecked(f.EventEnabled);
        chkEvent_Click();
    }
    // An option outside 0 to 6, such as the -1 that read gives when no button is checked, leaves
    // the buttons as they are.
    if (now.ConditionOption != f.ConditionOption && f.ConditionOption >= 0 && f.ConditionOption < 7) {
        optCondition[static_cast<std::size_t>(f.ConditionOption)]->setChecked(true);
        optCondition_Click(f.ConditionOption);
    }
    if (now.Minimum != f.Minimum) chkMin->setChecked(f.Minimum);
    if (now.Maximum != f.Maximum) chkMax->setChecked(f.Maximum);
    showText(txtEventLimit, f.EventThreshold);
    showText(txtUnits, f.Units);
}

// Writes just these fields and leaves the rest of the form as the caller had it; the units are
// shown but not read back.
void EventControls::read(ChannelEditForm& f) const {
    f.EventEnabled = chkEvent->isChecked();
    f.EventThreshold = ss(txtEventLimit->text());
    f.ConditionOption = -1;
    for (int i = 0; i < 7; ++i)
        if (optCondition[static_cast<std::size_t>(i)]->isChecked())
            f.ConditionOption = static_cast<std::int16_t>(i);
    f.Minimum = chkMin->isChecked();
    f.Maximum = chkMax->isChecked();
}

void EventControls::chkEvent_Click() { txtEventLimit->setEnabled(chkEvent->isChecked()); }

void EventControls::optCondition_Click(int option) {
    if (option <= 3) txtEventLimit->setEnabled(true);
    if (option == 4 || option == 5) txtEventLimit->setEnabled(false);
}

}  // namespace analysis::dialogs::ui

#include "moc_event_controls.cpp"
