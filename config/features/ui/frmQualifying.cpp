/*
 * Edits a car's qualifying settings: split times and distances, split count, lamps and options.
 * Values travel as one set of fields: loaded from the record into the controls by showFields, read
 * back by fields(), and stored at OK together with flags telling which ones the user set. m_edited
 * keeps those flags, and values without one follow another program's save. A chosen count or an
 * imported file changes boxes from code, so both go through showUsersFields, which marks what
 * changed as the user's. The lap time is worked out from the controls and is not read back.
 */
#include "config/features/ui/frmQualifying.h"

#include <algorithm>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "config/features/ui/logging_table_lists.h"
#include "platform/core/file_util.h"
#include "platform/ui/file_dialog.h"
#include "shared/ui/form_util.h"

namespace config::features::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

frmQualifying::frmQualifying(shared::ui::ChannelContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("frmQualifying");
    setWindowTitle(featureCaption("Qualifying Mode", ctx.currentCar));
    setFixedSize(shared::ui::px(7600), shared::ui::px(5300));
    auto* splits = new QGroupBox("Split Datums", this);
    place(splits, 120, 60, 3300, 4300);
    auto* time = new QLabel("Time", splits);
    place(time, 700, 240, 1100, 260);
    auto* dist = new QLabel("Distance", splits);
    place(dist, 1950, 240, 1100, 260);
    for (int k = 0; k < 8; ++k) {
        auto* t = shared::ui::namedControl<QLineEdit>(splits, "", 700, 520 + 460 * k, 1100, 315);
        t->setObjectName(QString("txtSplit(%1)").arg(k));
        auto* d = shared::ui::namedControl<QLineEdit>(splits, "", 1950, 520 + 460 * k, 1100, 315);
        d->setObjectName(QString("txtSplitD(%1)").arg(k));
        shared::ui::captionFor(t, QString("S%1 :").arg(k + 1), 160, 550 + 460 * k, 500, 260);
        t->installEventFilter(this);
        d->installEventFilter(this);
        txtSplit[static_cast<std::size_t>(k)] = t;
        txtSplitD[static_cast<std::size_t>(k)] = d;
    }
    auto* options = new QGroupBox("Options", this);
    place(options, 3540, 60, 3940, 2500);
    cboSplit = shared::ui::namedControl<QComboBox>(options, "cboSplit", 2100, 300, 800, 315);
    shared::ui::captionFor(cboSplit, "Split Count :", 160, 330, 1800, 260);
    txtLED = shared::ui::namedControl<QLineEdit>(options, "txtLED", 2100, 720, 800, 315);
    shared::ui::captionFor(txtLED, "Lamp On (sec) :", 160, 750, 1800, 260);
    txtLap = shared::ui::namedControl<QLineEdit>(options, "txtLap", 2100, 1140, 1600, 315);
    txtLap->setReadOnly(true);
    shared::ui::captionFor(txtLap, "Lap Time :", 160, 1170, 1800, 260);
    chkQualify = shared::ui::namedControl<QCheckBox>(options, "chkQualify", 160, 1560, 1800, 280);
    chkQualify->setText("Enable &Lamp");
    chkLearn = shared::ui::namedControl<QCheckBox>(options, "chkLearn", 2000, 1560, 1800, 280);
    chkLearn->setText("&Self Learning");
    chkDistance = shared::ui::namedControl<QCheckBox>(options, "chkDistance", 160, 1960, 2000, 280);
    chkDistance->setText("&Distance Based");
    auto* lamps = new QGroupBox("Lamps", this);
    place(lamps, 3540, 2680, 3940, 1000);
    const char* lampNames[4] = {"&Green", "&Yellow", "&Orange", "&Red"};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QCheckBox(lampNames[k], lamps);
        b->setObjectName(QString("chkLamp(%1)").arg(k));
        // The four lamps fill a grid of two by two, row by row: lamp 3 lands at left 2060, top
        // 620.
        place(b, 160 + 1900 * (k % 2), 280 + 340 * (k / 2), 1700, 280);
        chkLamp[static_cast<std::size_t>(k)] = b;
    }
    auto button = [this](const char* caption, const char* name, int left) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        place(b, left, 3840, 1200, 375);
        return b;
    };
    auto* ok = button("OK", "cmdOK", 3540);
    auto* cancel = button("Cancel", "cmdCancel", 4860);
    auto* import = button("Import", "cmdImport", 6280);
    txtImport = shared::ui::namedControl<QLineEdit>(this, "txtImport", 120, 4500, 7360, 315);
    txtImport->setReadOnly(true);
    connect(ok, &QPushButton::clicked, this, &frmQualifying::cmdOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(import, &QPushButton::clicked, this, &frmQualifying::cmdImport_Click);
    // Entry n stands at index n - 1, so the count is read as the index plus one throughout this
    // window.
    for (int n = 1; n <= 8; ++n) cboSplit->addItem(QString::number(n));
    // The user's pick of a count; the program's own selection (a fill, an import) applies no rule.
    connect(cboSplit, &QComboBox::activated, this, &frmQualifying::countChosen);

    // Held as a callable so that the choice of a file can be replaced. cmdImport_Click treats an
    // unset callable like a dialog closed without a file.
    chooseFile = [this] {
        return ss(platform::ui::chooseFileToOpen(this, "Qualify Mode", qs(m_ctx.setupDirectory),
                                                 "Qualify Mode (*.QMT *.qmt)"));
    };
    // The same fill serves the opening and each later refresh, reading the record anew every time.
    // It runs before the controls are watched, so the opening values do not count as the user's
    // edits.
    const auto fill = [this] { showFields(loadQualifying(*m_ctx.record)); };
    fill();
    for (std::size_t k = 0; k < kQualifyingSplits; ++k) m_edited.watch(txtSplit[k], txtSplitD[k]);
    for (QCheckBox* box : chkLamp) m_edited.watch(box);
    m_edited.watch(cboSplit, txtLED, chkQualify, chkLearn, chkDistance);
    // A box left as it opened keeps the stored value, even one beyond what the box takes.
    for (std::size_t k = 0; k < kQualifyingSplits; ++k) {
        for (QLineEdit* box : {txtSplit[k], txtSplitD[k]})
            m_edited.leaveRule(box, [this, box] { leaveBox(box); });
    }
    m_edited.leaveRule(txtLED, [this] { leaveBox(txtLED); });
    // Another program's save shows in the values the user has not touched; the boxes in use and the
    // lap time follow the count as the window then shows it.
    m_edited.followWith(ctx.follow, this, fill, [this] {
        showSplitsInUse(cboSplit->currentIndex() + 1);
        UpdateLaptime();
    });
}

// Only the enabling changes; the texts stay, and fields() reads the greyed boxes too. A count of 3
// leaves S1 to S3 open and greys S4 to S8. A count of 0, which an empty selection gives, greys
// them all.
void frmQualifying::showSplitsInUse(int count) {
    for (std::size_t k = 0; k < kQualifyingSplits; ++k) {
        const bool enabled = static_cast<int>(k) < count;
        txtSplit[k]->setEnabled(enabled);
        txtSplitD[k]->setEnabled(enabled);
    }
}

// Puts a whole set of fields in the controls without deciding whose values they are. The lap time
// comes last because it is worked out from the boxes just filled.
void frmQualifying::showFields(const QualifyingFields& f) {
    {
        // Selecting an entry from code would otherwise emit the combo's change signals. With them
        // held back, a caller showing a count the user chose through a file has to mark the combo
        // itself, as importFile does.
        const QSignalBlocker block(cboSplit);
        cboSplit->setCurrentIndex(f.SplitCount - 1);
    }
    for (std::size_t k = 0; k < kQualifyingSplits; ++k) {
        txtSplit[k]->setText(qs(f.Times[k]));
        txtSplitD[k]->setText(qs(f.Distances[k]));
    }
    showSplitsInUse(f.SplitCount);
    txtLED->setText(qs(f.LampOn));
    chkQualify->setChecked(f.Lamp);
    chkLearn->setChecked(f.SelfLearning);
    chkDistance->setChecked(f.DistanceBased);
    for (std::size_t k = 0; k < 4; ++k) chkLamp[k]->setChecked(f.Lamps[k]);
    UpdateLaptime();
}

// The flags match fields() value for value. A setting added to this window needs its place in
// both, in showFields and showUsersFields, and among the watched controls, or its edits would be
// lost at OK.
QualifyingSet frmQualifying::setByUser() const {
    QualifyingSet set;
    for (std::size_t k = 0; k < kQualifyingSplits; ++k) {
        set.Times[k] = m_edited.edited(txtSplit[k]);
        set.Distances[k] = m_edited.edited(txtSplitD[k]);
    }
    set.SplitCount = m_edited.edited(cboSplit);
    set.LampOn = m_edited.edited(txtLED);
    set.Lamp = m_edited.edited(chkQualify);
    set.SelfLearning = m_edited.edited(chkLearn);
    set.DistanceBased = m_edited.edited(chkDistance);
    for (std::size_t k = 0; k < 4; ++k) set.Lamps[k] = m_edited.edited(chkLamp[k]);
    return set;
}

// Takes the texts exactly as they stand, with no check or conversion; judging them is left to the
// functions that receive the fields. With nothing selected in the combo the count reads 0.
QualifyingFields frmQualifying::fields() const {
    QualifyingFields f;
    for (std::size_t k = 0; k < kQualifyingSplits; ++k) {
        f.Times[k] = ss(txtSplit[k]->text());
        f.Distances[k] = ss(txtSplitD[k]->text());
    }
    f.SplitCount = cboSplit->currentIndex() + 1;
    f.LampOn = ss(txtLED->text());
    f.Lamp = chkQualify->isChecked();
    f.SelfLearning = chkLearn->isChecked();
    f.DistanceBased = chkDistance->isChecked();
    for (std::size_t k = 0; k < 4; ++k) f.Lamps[k] = chkLamp[k]->isChecked();
    return f;
}

// Applies the count rule to what the boxes hold now and shows the result. Picking "3" arrives as
// index 2, gives a count of 3, and the loop then marks entries 3 to 7, the boxes S4 to S8. Without
// those marks, a box whose zero did not change would still follow another program's save. The
// combo needs no mark here, as the user's own pick has already signalled.
void frmQualifying::countChosen(int index) {
    QualifyingFields f = fields();
    applySplitCount(f, index + 1);
    showUsersFields(f);
    // The boxes above the count hold the user's zeros, also those that showed zero already.
    for (std::size_t k = static_cast<std::size_t>(std::max(index + 1, 0)); k < kQualifyingSplits; ++k) {
        m_edited.mark(txtSplit[k]);
        m_edited.mark(txtSplitD[k]);
    }
}

// The old contents must be read before showFields overwrites them, as the marks come from
// comparing the two. Splits and lamp time are compared as text, so "5" against "5.0" counts as a
// change. Marks are only added: a box the user edited earlier stays the user's even if the new
// value is the same. The split count is left to the callers.
void frmQualifying::showUsersFields(const QualifyingFields& f) {
    // What the user's choice (a count, an imported file) put in the boxes is the user's.
    const QualifyingFields was = fields();
    showFields(f);
    const auto mark = [this](QWidget* control, bool changed) {
        if (changed) m_edited.mark(control);
    };
    for (std::size_t k = 0; k < kQualifyingSplits; ++k) {
        mark(txtSplit[k], f.Times[k] != was.Times[k]);
        mark(txtSplitD[k], f.Distances[k] != was.Distances[k]);
    }
    mark(txtLED, f.LampOn != was.LampOn);
    mark(chkQualify, f.Lamp != was.Lamp);
    mark(chkLearn, f.SelfLearning != was.SelfLearning);
    mark(chkDistance, f.DistanceBased != was.DistanceBased);
    for (std::size_t k = 0; k < 4; ++k) mark(chkLamp[k], f.Lamps[k] != was.Lamps[k]);
}

// Nothing refreshes the lap time by itself, so code that changes the times or the count calls this
// afterwards, once the controls hold the new values.
void frmQualifying::UpdateLaptime() { txtLap->setText(qs(qualifyingLapText(fields()))); }

void frmQualifying::cmdImport_Click() {
    const std::string path = chooseFile ? chooseFile() : std::string();
    if (!path.empty()) importFile(path);
}

// The file is read and judged before any control changes, so a refused one leaves the window as it
// was. An accepted one only fills the controls; the record is not touched until OK.
void frmQualifying::importFile(const std::string& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) {
        showRefusal(kQualifyTitle, "Unable to open file " + path);
        return;
    }
    const std::string text(bytes->begin(), bytes->end());
    auto result = importQualifying(text, fields());
    if (auto* refused = std::get_if<Refusal>(&result)) {
        showRefusal(refused->Title, refused->Text);
        return;
    }
    const auto& f = std::get<QualifyingFields>(result);
    // The comment is for display: fields() does not read this box back, so it takes no part in
    // what OK stores.
    txtImport->setText(qs(f.Comment));
    showUsersFields(f);
    m_edited.mark(cboSplit);  // the count read from the file, chosen without a signal
}

void frmQualifying::cmdOK_Click() {
    // A value the user set that another program changed since is asked about before anything is
    // stored; the values the user did not set are the file's as the record now holds it.
    if (!m_edited.askAtOk(m_ctx.follow,
                          m_ctx.cars ? m_ctx.cars->currentCarFilePath().string() : std::string(),
                          m_ctx.cars ? m_ctx.cars->setupName() : "car " + std::to_string(m_ctx.currentCar),
                          "Qualifying Mode"))
        return;  // No: nothing is written, and the window stays open as edited
    // Storing receives all the values along with the user's flags. A refusal ends here, before the
    // car file is saved, and leaves the window open for the value to be corrected.
    if (auto refused = storeQualifying(fields(), setByUser(), *m_ctx.record)) {
        showRefusal(refused->Title, refused->Text);
        return;
    }
    if (!m_ctx.saveCarFile()) return;  // not saved: the window stays open as edited
    accept();
}

bool frmQualifying::eventFilter(QObject* watched, QEvent* event) {
    // Return in a split box puts it right as leaving it does (the leave rules, where the user
    // edited it).
    const bool enter =
        event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    // Return does not move the focus, so the leave rule has to be run by hand. It runs before the
    // event is passed on, so if the key goes on to press the dialog's default button, OK reads the
    // corrected text.
    if (enter && watched != txtLED) m_edited.leaveFocused();
    return QDialog::eventFilter(watched, event);
}

// The box is found by comparing pointers, and its kind picks the rule that rewrites its text. A
// split time also renews the lap time, after the new text is in place because the lap is worked
// out from the boxes.
void frmQualifying::leaveBox(QLineEdit* box) {
    for (std::size_t k = 0; k < kQualifyingSplits; ++k) {
        if (box == txtSplit[k]) {
            box->setText(qs(splitTimeOnLeave(ss(box->text()))));
            UpdateLaptime();
        } else if (box == txtSplitD[k]) {
            box->setText(qs(splitDistanceOnLeave(ss(box->text()))));
        }
    }
    if (box == txtLED) box->setText(qs(lampOnLeave(ss(box->text()))));
}

}  // namespace config::features::ui

#include "moc_frmQualifying.cpp"
