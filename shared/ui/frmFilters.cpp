/*
 * Edits one channel's filter through list boxes and two cut-off boxes. The constructor loads the
 * entry's fields into the controls, ValidateFilter enables the controls that the chosen type uses,
 * and OK gathers the fields and stores them in the entry. The entry is held by reference and must
 * outlive the window; until OK the edits live in the controls alone.
 */
#include "shared/ui/frmFilters.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "shared/filter_settings.h"
#include "platform/ui/message_box.h"
#include "shared/filter_lists.h"
#include "shared/ui/form_util.h"

namespace shared::ui {

frmFilters::frmFilters(shared::ChannelDescriptor& entry, QWidget* parent) : QDialog(parent), m_entry(entry) {
    setObjectName("frmFilters");
    setWindowTitle(shared::kDigitalFiltersTitle);
    setFixedSize(shared::ui::px(5400), shared::ui::px(3300));

    auto* type = new QGroupBox("Type", this);
    place(type, 120, 60, 2600, 2500);
    auto* settings = new QGroupBox("Settings", this);
    place(settings, 2800, 60, 2480, 2500);
    // Places a label at the given top and its list 240 units lower: for "Window :" at 1000 the
    // list starts at 1240 and ends at 1555, clear of the next label at 1700. Positions count from
    // the group box passed as parent.
    auto combo = [](QWidget* parent, const char* name, const char* label, int top) {
        auto* l = new QLabel(label, parent);
        place(l, 120, top, 2200, 240);
        auto* c = new QComboBox(parent);
        c->setObjectName(name);
        place(c, 120, top + 240, 2300, 315);
        return c;
    };
    cboType = combo(type, "cboType", "Type :", 300);
    cboWindow = combo(type, "cboWindow", "Window :", 1000);
    cboKernel = combo(type, "cboKernel", "Kernel length :", 1700);
    cboPoints = combo(settings, "cboPoints", "Smooth points :", 300);
    auto box = [&](const char* name, const char* label, int top) {
        auto* l = new QLabel(label, settings);
        place(l, 120, top, 2200, 240);
        auto* t = new QLineEdit(settings);
        t->setObjectName(name);
        place(t, 120, top + 240, 2200, 315);
        return t;
    };
    txtLow = box("txtLow", "Low cutoff  (Hz)", 1000);
    txtHigh = box("txtHigh", "High cutoff  (Hz)", 1700);
    cmdOK = new QPushButton("OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    place(cmdOK, 2800, 2700, 1200, 375);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    place(cmdCancel, 4080, 2700, 1200, 375);

    // The lists must be filled before the stored fields are applied, since those fields are item
    // positions and an empty list has none to select.
    for (auto name : shared::kFilterTypeItems) cboType->addItem(qs(name));
    for (auto name : shared::kFilterWindowItems) cboWindow->addItem(qs(name));
    for (auto length : shared::kKernelLengths) cboKernel->addItem(QString::number(length));
    for (auto points : shared::kSetupFilterRules.SmoothPoints) cboPoints->addItem(QString::number(points));

    connect(cboType, &QComboBox::currentIndexChanged, this, &frmFilters::ValidateFilter);
    const FilterFields f = loadFilterFields(entry);
    cboType->setCurrentIndex(f.TypeItem);
    cboWindow->setCurrentIndex(f.WindowItem);
    cboKernel->setCurrentIndex(f.KernelItem);
    cboPoints->setCurrentIndex(f.PointsItem);
    txtLow->setText(qs(f.LowText));
    txtHigh->setText(qs(f.HighText));
    shared::ui::selectWhole(txtLow);
    shared::ui::selectWhole(txtHigh);
    // Filling the type list already made item 0 current, so an entry of type 0 causes no index
    // change and no signal. This call sets the enabled states in that case, too.
    ValidateFilter();
    // Watching starts after the stored texts are in the boxes, so loading them comes before any
    // edit by the user.
    m_edited.watch(txtLow, txtHigh);
    // One rule serves both boxes; each lambda captures its own box, so leaving one does not
    // rewrite the other.
    for (QLineEdit* cutoff : {txtLow, txtHigh})
        m_edited.leaveRule(cutoff, [this, cutoff] { leaveCutoff(cutoff); });

    connect(cmdOK, &QPushButton::clicked, this, &frmFilters::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmFilters::ValidateFilter() {
    const shared::FilterControls c =
        shared::filterControlsOf(static_cast<std::int16_t>(cboType->currentIndex()));
    cboWindow->setEnabled(c.Window);
    cboKernel->setEnabled(c.Kernel);
    cboPoints->setEnabled(c.Points);
    txtLow->setEnabled(c.Low);
    txtHigh->setEnabled(c.High);
}

void frmFilters::leaveCutoff(QLineEdit* box) {
    // An empty result means the text can stand, and the box is then left untouched; otherwise the
    // returned text replaces it.
    if (auto text = shared::cutoffOnLeave(shared::kSetupFilterRules, ss(box->text())))
        box->setText(qs(*text));
}

void frmFilters::cmdOK_Click() {
    // Disabled controls are read as well, so their positions and texts are passed on along with
    // those of the enabled ones.
    FilterFields f;
    f.TypeItem = static_cast<std::int16_t>(cboType->currentIndex());
    f.WindowItem = static_cast<std::int16_t>(cboWindow->currentIndex());
    f.KernelItem = static_cast<std::int16_t>(cboKernel->currentIndex());
    f.PointsItem = static_cast<std::int16_t>(cboPoints->currentIndex());
    f.LowText = ss(txtLow->text());
    f.HighText = ss(txtHigh->text());
    // A true result brings up the notice about clamped cut-offs. It is shown after the store call,
    // so the notice informs and offers no way back, and the window closes either way.
    if (storeFilterFields(m_entry, f)) {
        platform::ui::msgBox(shared::kCutoffClampedText, platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, shared::kDigitalFiltersTitle);
    }
    accept();
}

}  // namespace shared::ui

#include "moc_frmFilters.cpp"
