/*
 * Edits the report settings (template, application path, fastest laps only) and the list of report
 * definitions. Definitions are changed in m_work, a copy of the caller's table, which the editor
 * dialog and the delete button act on; the caller's table is replaced in cmdOK_Click, once any
 * write to the file has succeeded. Options take a separate path: chosenOptions reads the controls,
 * keepOptions stores the values, and only then is m_options updated. Apply handles the two paths
 * alone, while OK handles the fastest-laps box and the definitions as well. Cancel drops m_work
 * but does not take back what Apply stored.
 */
#include "analysis/reports/ui/frmReportSetup.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>

#include "analysis/mainwindow/options_io.h"
#include "analysis/mainwindow/settings_values.h"
#include "analysis/mainwindow/settings_words.h"
#include "analysis/reports/ui/report_lists.h"
#include "analysis/reports/ui/report_pictures.h"
#include "analysis/reports/ui/report_refresh.h"
#include "platform/core/cp1252.h"
#include "platform/core/install_paths.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/form_util.h"

namespace analysis::reports::ui {

using shared::ui::namedControl;
using shared::ui::place;
using shared::ui::px;
using shared::ui::qs;
using shared::ui::ss;

namespace {

// The left edge, in twips, of the page in view and of the pages moved out of view.
constexpr int kPageLeft = 240;
constexpr int kAwayLeft = -20000;

// The setup page's heading rule: a light grey line over a white one.
void headingLine(QWidget* page, const char* name, int top, const char* colour) {
    auto* line = new QFrame(page);
    line->setObjectName(name);
    line->setGeometry(px(1440), px(top), px(5640 - 1440), 1);
    line->setStyleSheet(QString("background-color: %1;").arg(colour));
}

// The report settings of the stored user options: the template, the spreadsheet program and
// only the fastest laps.
std::vector<platform::SettingsValues> reportValues(const core::UserOptions& options) {
    // The same three values serve as the stored state, the watched state and the state to save, so
    // a change to any other user option is not touched by this dialog. Sections left without a
    // value are dropped.
    std::vector<platform::SettingsValues> kept;
    for (auto& section : mainwindow::userOptionValues(options, true, false)) {
        std::erase_if(section.values, [](const auto& value) {
            return value.first != "Template" && value.first != "AppPath" && value.first != "OnlyFastLaps";
        });
        if (!section.values.empty()) kept.push_back(std::move(section));
    }
    return kept;
}

}  // namespace

// m_work is copied from the table before any control exists, while m_table and m_options stay
// references to the caller's data, which therefore has to outlive the dialog.
frmReportSetup::frmReportSetup(ReportDefinitionTable& table, core::UserOptions& options,
                               SetupServices services, QWidget* parent)
    : QDialog(parent), m_table(table), m_work(table), m_options(options), m_services(std::move(services)) {
    setObjectName("frmReportSetup");
    setWindowTitle("Setup");
    setWindowIcon(reportKindPicture(1));
    // A fixed single border: a title and a close box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(px(6420), px(5025));

    tbsOptions = namedControl<QTabBar>(this, "tbsOptions", 120, 120, 6135, 4245);
    tbsOptions->setDrawBase(true);
    tbsOptions->setExpanding(false);
    const char* const tabs[][2] = {
        {"Setup", "Reports Setup"}, {"Reports", "Edit Reports"}, {"Options", "Report Options"}};
    for (const auto& tab : tabs) tbsOptions->setTabToolTip(tbsOptions->addTab(tab[0]), tab[1]);
    tbsOptions->setFixedHeight(tbsOptions->sizeHint().height());
    // The strip's frame around the pages.
    auto* frame = new QFrame(this);
    frame->setObjectName("tbsFrame");
    frame->setFrameShape(QFrame::StyledPanel);
    // The frame starts one pixel above the strip's lower edge so that the two join, and its height
    // gives up what the strip takes. Its bottom therefore stays at px(120) + px(4245) whatever
    // height the style gives the tabs.
    frame->setGeometry(px(120), px(120) + tbsOptions->height() - 1, px(6135),
                       px(4245) - tbsOptions->height() + 1);
    // Puts the frame at the bottom of the stacking order, so it does not cover the controls.
    frame->lower();
    // A page's position in picOptions equals its tab's index; tbsOptions_Click relies on this.
    for (int i = 0; i < 3; ++i) {
        picOptions[i] = namedControl<QWidget>(this, "picOptions", kPageLeft, 480, 5835, 3735);
        picOptions[i]->setProperty("Index", i);
    }

    QWidget* setup = picOptions[0];
    auto* heading = namedControl<QLabel>(setup, "lblcScheme", 120, 240, 1335, 255);
    heading->setText("Output");
    headingLine(setup, "Line1", 360, "#c0c0c0");
    headingLine(setup, "Line2", 375, "#ffffff");
    txtReport = namedControl<QLineEdit>(setup, "txtReport", 120, 960, 5055, 285);
    shared::ui::captionFor(txtReport, "&Template:", 120, 700, 855, 255)->setObjectName("Label1");
    cmdFile = namedControl<QPushButton>(setup, "cmdFile", 5400, 960, 285, 285);
    cmdFile->setText("...");
    txtPath = namedControl<QLineEdit>(setup, "txtPath", 120, 1800, 5055, 285);
    shared::ui::captionFor(txtPath, "Application:", 120, 1560, 855, 255)->setObjectName("Label2");
    cmdApp = namedControl<QPushButton>(setup, "cmdApp", 5400, 1800, 285, 285);
    cmdApp->setText("...");

    QWidget* reports = picOptions[1];
    lvwReports = namedControl<QTreeWidget>(reports, "lvwReports", 0, 120, 5175, 3255);
    auto pictureButton = [reports](const char* name, ButtonPicture picture, const char* tip, int top) {
        auto* b = namedControl<QToolButton>(reports, name, 5360, top, 385, 375);
        b->setIcon(buttonPicture(picture));
        b->setIconSize(QSize(18, 18));
        b->setToolTip(tip);
        return b;
    };
    cmdCreate = pictureButton("cmdCreate", ButtonPicture::New, "New", 360);
    cmdEdit = pictureButton("cmdEdit", ButtonPicture::Edit, "Edit", 840);
    cmdDelete = pictureButton("cmdDelete", ButtonPicture::Delete, "Delete", 1320);
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    chkFast = namedControl<QCheckBox>(reports, "chkFast", 600, 3460, 2295, 255);
    chkFast->setText("Only show  fastest laps");

    // Placed far to the left of its page, so the label is out of sight even while the Options tab
    // is shown.
    auto* lblPrint = namedControl<QLabel>(picOptions[2], "lblPrint", kAwayLeft, 240, 975, 255);
    lblPrint->setText("Printing");

    auto button = [this](const char* name, const char* caption, int left) {
        auto* b = namedControl<QPushButton>(this, name, left, 4500, 1095, 375);
        b->setText(caption);
        b->setAutoDefault(false);
        return b;
    };
    cmdOK = button("cmdOK", "OK", 2760);
    cmdCancel = button("cmdCancel", "Cancel", 3960);
    cmdApply = button("cmdApply", "Apply", 5160);
    cmdFile->setAutoDefault(false);
    cmdApp->setAutoDefault(false);

    // Connected after the tabs were added: adding the first tab makes it current and emits
    // currentChanged, and the pages did not exist yet at that point.
    connect(tbsOptions, &QTabBar::currentChanged, this, &frmReportSetup::tbsOptions_Click);
    connect(cmdFile, &QPushButton::clicked, this, &frmReportSetup::cmdFile_Click);
    connect(cmdApp, &QPushButton::clicked, this, &frmReportSetup::cmdApp_Click);
    connect(cmdCreate, &QToolButton::clicked, this, &frmReportSetup::cmdCreate_Click);
    connect(cmdEdit, &QToolButton::clicked, this, &frmReportSetup::cmdEdit_Click);
    connect(cmdDelete, &QToolButton::clicked, this, &frmReportSetup::cmdDelete_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmReportSetup::cmdApply_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmReportSetup::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmReportSetup::cmdCancel_Click);
    // The tag is the definition's table index, so the right one is chosen even after sorting has
    // moved the rows.
    connect(lvwReports, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { m_work.CurrentReportIndex = itemTag(item); });
    connect(lvwReports, &QTreeWidget::itemDoubleClicked, this, &frmReportSetup::cmdEdit_Click);
    connect(lvwReports->header(), &QHeaderView::sectionClicked, this, &frmReportSetup::sortBy);
    // The dialog sees every key before its controls.
    for (QWidget* control : findChildren<QWidget*>()) control->installEventFilter(this);

    // Opening.
    setUpReportList(lvwReports, {{"Name", 3800}, {"Type", 900}}, true);
    txtReport->setText(qs(m_options.Template));
    txtPath->setText(qs(m_options.AppPath));
    chkFast->setChecked(m_options.OnlyFastLaps != 0);
    // Without a settings store m_saved stays empty, and keepOptions then accepts changes without
    // storing them.
    if (m_services.Settings) {
        m_saved = std::make_unique<platform::ui::UserSetValues>(*m_services.Settings, reportValues(m_options),
                                                                mainwindow::analysisSettingsWords());
        // The options the program holds now it followed the settings: a close does not write them
        // again over what another program stores later.
        m_saved->held(reportValues(m_options));
        const auto shown = reportValues(m_options);
        m_edited.watch(txtReport, shown, "Template");
        m_edited.watch(txtPath, shown, "AppPath");
        m_edited.watch(chkFast, shown, "OnlyFastLaps");
        // The first function lets the program follow the stored options and returns the values as
        // they then are; the second puts them back into the three controls.
        if (m_services.followOptions) {
            m_edited.followWith(
                m_services.Follow, this, *m_saved,
                [this] {
                    m_services.followOptions();
                    return reportValues(m_options);
                },
                [this] {
                    txtReport->setText(qs(m_options.Template));
                    txtPath->setText(qs(m_options.AppPath));
                    chkFast->setChecked(m_options.OnlyFastLaps != 0);
                });
        }
    }
    LoadAllReports();
    tbsOptions->setCurrentIndex(0);
    // Tab 0 is already current, so setCurrentIndex(0) emits nothing; the pages are arranged by
    // this direct call.
    tbsOptions_Click();
}

// Refills the list from the working copy in table order. It has to run after every change to
// m_work, since the tags are table indexes and a deletion shifts them.
void frmReportSetup::LoadAllReports() {
    cmdEdit->setEnabled(false);
    cmdDelete->setEnabled(false);
    cmdCreate->setEnabled(true);
    lvwReports->clear();
    for (std::int16_t i = 0; i < m_work.ReportCount; ++i) {
        const ReportDefinition* d = m_work.at(i);
        if (!d) break;
        // The name as stored, all 40 characters.
        const std::string name = platform::toUtf8({d->Name.data(), d->Name.size()});
        auto* item = new QTreeWidgetItem(lvwReports, {qs(name), qs(ReportKindName(d->ReportKind))});
        item->setIcon(0, reportKindPicture(d->ReportKind));
        setItemTag(item, i);
    }
    const bool any = lvwReports->topLevelItemCount() > 0;
    cmdEdit->setEnabled(any);
    cmdDelete->setEnabled(any);
    // No definition is chosen after a reload. Edit and Delete are enabled as soon as there are
    // rows, but do nothing until a click sets this index.
    m_work.CurrentReportIndex = -1;
}

// The current page goes to its place and the others are moved away and hidden as well, which keeps
// them out of the focus chain.
void frmReportSetup::tbsOptions_Click() {
    const int shown = tbsOptions->currentIndex();
    for (int i = 0; i < 3; ++i) {
        QWidget* page = picOptions[i];
        page->move(px(i == shown ? kPageLeft : kAwayLeft), page->y());
        page->setVisible(i == shown);
    }
}

// The editor works on m_work and finds its definition through CurrentReportIndex, so the index has
// to be set before this call. The services may supply their own way to run it in place of exec.
// The list is reloaded however the editor was closed, because it reports no difference between
// saved and cancelled.
void frmReportSetup::showEditor() {
    frmEditReports editor(m_work, m_services.Outing, m_services.Editor, this);
    if (m_services.runEditor) {
        m_services.runEditor(editor);
    } else {
        editor.exec();
    }
    LoadAllReports();
}

void frmReportSetup::cmdCreate_Click() {
    // An index equal to the count tells the editor to start a new definition there.
    m_work.CurrentReportIndex = m_work.ReportCount;
    showEditor();
}

void frmReportSetup::cmdEdit_Click() {
    if (m_work.CurrentReportIndex == -1) return;
    showEditor();
}

// Removes the definition from the working copy only; the file and the caller's table are unchanged
// until OK.
void frmReportSetup::cmdDelete_Click() {
    if (m_work.CurrentReportIndex == -1) return;
    DeleteReportDefinition(m_work, m_work.CurrentReportIndex);
    LoadAllReports();
}

// One direction is shared by both columns and flips on every header click, so a click on Name
// followed by one on Type sorts the two in opposite directions. The table's order is not changed.
void frmReportSetup::sortBy(int column) {
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lvwReports->sortItems(column, m_sortOrder);
}

// Starts from the options as held and replaces the two texts, without their leading blanks. The
// fastest-laps box is deliberately not read: Apply saves the held value, and cmdOK_Click sets the
// box's state itself.
core::UserOptions frmReportSetup::chosenOptions() const {
    core::UserOptions chosen = m_options;
    chosen.Template = std::string(platform::trimLeft(ss(txtReport->text())));
    chosen.AppPath = std::string(platform::trimLeft(ss(txtPath->text())));
    return chosen;
}

// Returns whether the caller may go on and change m_options. The edits are passed to m_saved
// before the save, so that it knows which values were changed in this dialog.
bool frmReportSetup::keepOptions(const core::UserOptions& chosen) {
    if (!m_saved) return true;
    m_edited.tell(*m_saved);
    return m_saved->save(reportValues(chosen), QStringLiteral("the report settings set here"),
                         "Report Setup");
}

void frmReportSetup::cmdApply_Click() {
    const core::UserOptions chosen = chosenOptions();
    // No to another program's change of the same setting keeps the dialog as edited.
    if (!keepOptions(chosen)) return;
    // Assigned after the save was accepted, so a refused one leaves the program's options as they
    // were. The dialog stays open and the report definitions are not written.
    m_options.Template = chosen.Template;
    m_options.AppPath = chosen.AppPath;
}

// Stores the options first, then the definitions, then reads the file back. Each early return
// keeps the dialog open with m_work as edited. A return in the definitions part comes after the
// options were stored, so a Cancel that follows does not undo them.
void frmReportSetup::cmdOK_Click() {
    core::UserOptions chosen = chosenOptions();
    chosen.OnlyFastLaps = chkFast->isChecked() ? core::kTrue : core::kFalse;
    if (!keepOptions(chosen)) return;
    m_options.Template = chosen.Template;
    m_options.AppPath = chosen.AppPath;
    m_options.OnlyFastLaps = chosen.OnlyFastLaps;
    const auto& site = m_services.Site;
    // Nothing changed writes nothing: the file keeps whatever it holds, and reading it back
    // below brings in definitions that came back since the table was read.
    const bool changed = encodeReportDefinitions(m_work, site.VersionText) !=
                         encodeReportDefinitions(m_table, site.VersionText);
    if (changed) {
        // A file that could not be read whole is asked about before anything is written over it.
        const platform::FileState over =
            m_table.FileRead.path.empty() ? ReportDefinitionFileState(site) : m_table.FileRead;
        platform::WriteIntent intent = platform::WriteIntent::Own;
        if (over.isUnusable() || over.isPartial()) {
            const auto asked = platform::ui::askToReplace(
                over, QStringLiteral("the report definitions"), "Report Setup",
                [site](const std::string&) { return ReportDefinitionFileState(site); });
            // No answer to go ahead: nothing has been written, and the dialog stays open.
            if (!asked) return;
            intent = *asked;
        }
        // A definition the user changed was changed by another program meanwhile: the one box
        // names them all; No writes nothing and the dialog stays open, Yes goes over them as the
        // box showed them, and one changed while it was open is asked about in turn.
        const auto saved = platform::ui::writeAskingToReplace(
            [&](const platform::WriteIntent& with) { return SaveReportDefinitions(m_work, site, with); },
            QStringLiteral("the report definitions of this window"), "Report Setup", intent);
        // Two outcomes are told apart: an empty result means the user declined and needs no
        // message, while a result holding a failed status means the write was tried and did not
        // succeed.
        if (!saved) return;
        const platform::Status& written = *saved;
        if (!written) {
            // Nothing is lost: the dialog stays open with the definitions as edited.
            platform::ui::msgBox(qs("Unable to save the report definitions\n" + written.message()),
                                 platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                                 "Report Setup");
            return;
        }
    }
    // Kept before the assignment and the read below replace FileRead. They tell whether the file's
    // condition was already known when the table came in, so the same thing is not reported twice.
    const bool saidUnusable = m_table.FileRead.isUnusable();
    const bool saidPartial = m_table.FileRead.isPartial();
    // The write, if one was needed, has succeeded by now; until here the caller's table was
    // untouched.
    m_table = m_work;
    if (!changed && !platform::hasEntry(ReportDefinitionPath(site))) {
        // Nothing to read back: the definitions stay as they are, without their run state.
        for (auto& definition : m_table.Definitions)
            definition.OpenFlag = definition.LabelPositionsFlag = false;
    } else if (auto read = ReadReportDefinitions(m_table, site); !read && !(saidUnusable && !changed)) {
        platform::ui::msgBox(qs("Unable to read the report definitions\n" + read.message()),
                             platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation, "Report Setup");
    } else if (read && m_table.FileRead.isPartial() && !saidPartial) {
        platform::ui::msgBox(qs(m_table.FileRead.describePartial()), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, "Report Setup");
    }
    accept();
}

void frmReportSetup::cmdCancel_Click() { reject(); }

void frmReportSetup::cmdFile_Click() {
    if (!m_services.chooseFile) return;
    const auto path =
        m_services.chooseFile(this, "Report Template", "Reports (*.xls *.xlsx *.csv *.XLS *.XLSX *.CSV)",
                              m_services.Site.ReportDirectory);
    // A cancelled choice leaves the text as it is.
    if (!path) return;
    txtReport->setText(qs(*path));
    // The text was set by code and not typed, so the edit is reported by hand; keepOptions later
    // passes it on to the store.
    m_edited.edit(mainwindow::analysisSection("Reports"), "Template");
}

void frmReportSetup::cmdApp_Click() {
    if (!m_services.chooseFile) return;
    const auto path = m_services.chooseFile(this, "Application Path", "Programs (*)", "/usr/bin");
    if (!path) return;
    txtPath->setText(qs(*path));
    // Reported by hand for the same reason as the template.
    m_edited.edit(mainwindow::analysisSection("Reports"), "AppPath");
}

// Handles keys that reach the dialog itself. Enter is swallowed here because QDialog would
// otherwise look for a default button to press.
void frmReportSetup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(event);
}

bool frmReportSetup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Reduced to the three modifiers that matter, so an additional flag such as the keypad's does
    // not defeat the Ctrl+Tab comparison.
    const Qt::KeyboardModifiers held =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return true;
    }
    if (key->key() == Qt::Key_Tab && held == Qt::ControlModifier) {
        // Goes round from the last tab to the first: from index 2 of 3 tabs, (2 + 1) % 3 gives 0.
        // The change emits currentChanged, which brings the page into view.
        tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + 1) % tbsOptions->count());
        return true;
    }
    // Enter presses no button; a key press in the list does nothing but move within it.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return true;
    if (watched == lvwReports && key->key() == Qt::Key_Delete) return true;
    return QDialog::eventFilter(watched, event);
}

// Runs the dialog modally and returns nothing: accepted changes reach the caller through `table`
// and `options`, both of which may have been altered.
void ShowReportSetup(ReportDefinitionTable& table, core::UserOptions& options, SetupServices services,
                     QWidget* parent) {
    frmReportSetup dialog(table, options, std::move(services), parent);
    dialog.exec();
}

}  // namespace analysis::reports::ui

#include "moc_frmReportSetup.cpp"
