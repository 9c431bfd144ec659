/*
 * Edits the digital filter of one channel in a modal form. The constructor fills the form from the
 * channel of the current outing, and filesFollowed refills it when the descriptors change while it
 * is open. Both go through showUntouched, which skips controls the user has edited and records in
 * m_filled what it showed. OK hands the form, m_filled and the edited flags to applyFilterForm.
 * The order in the constructor matters: fill first, then let m_edited watch.
 */
#include "analysis/dialogs/ui/frmFilters.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/dialogs/filter_edit.h"
#include "platform/ui/message_box.h"
#include "shared/filter_lists.h"
#include "shared/ui/file_follow.h"
#include "shared/ui/form_util.h"

namespace analysis::dialogs::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// Coordinates are relative to `parent`, the group box. Rows start at 240, 615 and 990, so a box
// 315 high leaves a gap of 60 before the next, and the label starts 40 lower than its box.
QComboBox* list(QWidget* parent, const char* name, const char* caption, int top) {
    auto* label = new QLabel(caption, parent);
    place(label, 120, top + 40, 1500, 240);
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    place(box, 1680, top, 1800, 315);
    label->setBuddy(box);
    return box;
}

QLineEdit* entry(QWidget* parent, const char* name, const char* caption, int top) {
    auto* label = new QLabel(caption, parent);
    place(label, 120, top + 40, 1500, 240);
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    place(box, 1680, top, 1800, 315);
    label->setBuddy(box);
    return box;
}

}  // namespace

frmFilters::frmFilters(core::AnalysisSession& session, std::int16_t channel, QWidget* parent)
    : QDialog(parent), m_session(session), m_channel(channel) {
    setObjectName("frmFilters");
    shared::ui::FileFollow::follows(this);
    setWindowTitle(shared::kDigitalFiltersTitle);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(5160), shared::ui::px(3360));

    auto* fraType = new QGroupBox("Type", this);
    fraType->setObjectName("fraType");
    place(fraType, 120, 60, 3600, 1440);
    cboType = list(fraType, "cboType", "Type :", 240);
    cboWindow = list(fraType, "cboWindow", "Window :", 615);
    cboKernel = list(fraType, "cboKernel", "Kernel length :", 990);
    auto* fraSettings = new QGroupBox("Settings", this);
    fraSettings->setObjectName("fraSettings");
    place(fraSettings, 120, 1620, 3600, 1440);
    cboPoints = list(fraSettings, "cboPoints", "Smooth points :", 240);
    txtLow = entry(fraSettings, "txtLow", "Low cutoff  (Hz)", 615);
    txtHigh = entry(fraSettings, "txtHigh", "High cutoff  (Hz)", 990);
    auto* cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    place(cmdOK, 3900, 120, 1095, 360);
    auto* cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    // OK keeps the auto-default that Qt gives a dialog's push buttons, so Enter in a cutoff box
    // presses it; Cancel must not compete for that key.
    cmdCancel->setAutoDefault(false);
    place(cmdCancel, 3900, 600, 1095, 360);

    // Filled before the connect below, because adding the first item to an empty combo box changes
    // its current index and would already run cboType_Click. The item order matters, as the form
    // holds list indexes and not texts.
    for (auto item : shared::kFilterTypeItems) cboType->addItem(qs(item));
    for (auto item : shared::kFilterWindowItems) cboWindow->addItem(qs(item));
    for (auto n : shared::kKernelLengths) cboKernel->addItem(QString::number(n));
    for (auto n : shared::kOutingFilterRules.SmoothPoints) cboPoints->addItem(QString::number(n));

    connect(cboType, &QComboBox::currentIndexChanged, this, [this] { cboType_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmFilters::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmFilters::reject);

    // Loading.
    const core::OutingRecord& outing =
        m_session.currentFolder().Outings[static_cast<std::size_t>(m_session.CurrentOuting)];
    // A channel outside the list leaves the controls as they were built.
    if (m_channel >= 0 && static_cast<std::size_t>(m_channel) < outing.Channels.size()) {
        showUntouched(fillFilterForm(outing.Channels[static_cast<std::size_t>(m_channel)]));
        shared::ui::selectWhole(txtLow);
        shared::ui::selectWhole(txtHigh);
    }
    // Called directly because the signal comes only when the index changes: a filter type at item
    // 0 would otherwise leave the enabled states unset.
    cboType_Click();
    // The user's own edits only: a fill or a follow sets the controls without them.
    m_edited.watch(cboType, cboWindow, cboKernel, cboPoints, txtLow, txtHigh);
    // The leave rule of a cut-off box the user edited; one the focus only passed through keeps
    // what it shows.
    for (QLineEdit* box : {txtLow, txtHigh}) {
        // `box` is captured by value, since the loop variable is gone when the rule runs. An empty
        // result from cutoffOnLeave leaves the text as it is.
        m_edited.leaveRule(box, [box] {
            if (auto text = shared::cutoffOnLeave(shared::kOutingFilterRules, ss(box->text())))
                box->setText(qs(*text));
        });
    }
}

// For an untouched control the shown value and m_filled change together; for a touched one both
// stay, so m_filled still holds what was shown before the edit.
void frmFilters::showUntouched(const FilterForm& f) {
    const auto item = [this](QComboBox* list, std::int16_t FilterForm::*field, const FilterForm& from) {
        if (m_edited.touched(list)) return;
        m_filled.*field = from.*field;
        if (list->currentIndex() != from.*field) list->setCurrentIndex(from.*field);
    };
    const auto text = [this](QLineEdit* box, std::string FilterForm::*field, const FilterForm& from) {
        if (m_edited.touched(box)) return;
        m_filled.*field = from.*field;
        if (box->text() != qs(from.*field)) box->setText(qs(from.*field));
    };
    item(cboType, &FilterForm::TypeItem, f);
    item(cboWindow, &FilterForm::WindowItem, f);
    item(cboKernel, &FilterForm::KernelItem, f);
    item(cboPoints, &FilterForm::PointsItem, f);
    text(txtLow, &FilterForm::LowText, f);
    text(txtHigh, &FilterForm::HighText, f);
}

// Acts only when the descriptors were followed. The channel index is tested again, as the list may
// differ from the one the constructor saw.
void frmFilters::filesFollowed(const mainwindow::FollowedFiles& followed) {
    if (!followed.descriptors) return;
    const core::OutingRecord& outing =
        m_session.currentFolder().Outings[static_cast<std::size_t>(m_session.CurrentOuting)];
    if (m_channel < 0 || static_cast<std::size_t>(m_channel) >= outing.Channels.size()) return;
    showUntouched(fillFilterForm(outing.Channels[static_cast<std::size_t>(m_channel)]));
    cboType_Click();
}

// Only enables and disables: a control that is switched off keeps its value, and cmdOK_Click still
// reads it.
void frmFilters::cboType_Click() {
    const shared::FilterControls c =
        shared::filterControlsOf(static_cast<std::int16_t>(cboType->currentIndex()));
    cboWindow->setEnabled(c.Window);
    cboKernel->setEnabled(c.Kernel);
    cboPoints->setEnabled(c.Points);
    txtLow->setEnabled(c.Low);
    txtHigh->setEnabled(c.High);
}

void frmFilters::cmdOK_Click() {
    FilterForm f;
    f.TypeItem = static_cast<std::int16_t>(cboType->currentIndex());
    f.WindowItem = static_cast<std::int16_t>(cboWindow->currentIndex());
    f.KernelItem = static_cast<std::int16_t>(cboKernel->currentIndex());
    f.PointsItem = static_cast<std::int16_t>(cboPoints->currentIndex());
    f.LowText = ss(txtLow->text());
    f.HighText = ss(txtHigh->text());
    // The six flags are positional, in the order type, window, kernel, points, low, high; swapped
    // ones would still compile.
    const FilterApplied applied =
        applyFilterForm(m_session.currentFolder(), m_session.CurrentOuting, m_channel, f, &m_filled,
                        {m_edited.touched(cboType), m_edited.touched(cboWindow), m_edited.touched(cboKernel),
                         m_edited.touched(cboPoints), m_edited.touched(txtLow), m_edited.touched(txtHigh)});
    if (applied.CutoffClamped) {
        platform::ui::msgBox(shared::kCutoffClampedText, platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, shared::kDigitalFiltersTitle);
    }
    // Set on every OK, even when no control was edited.
    m_changed = true;
    accept();
}

bool showFilters(core::AnalysisSession& session, std::int16_t channel, QWidget* parent) {
    frmFilters dialog(session, channel, parent);
    dialog.exec();
    return dialog.filterChanged();
}

}  // namespace analysis::dialogs::ui

#include "moc_frmFilters.cpp"
