/*
 * Edits the calibrations of 64 channels, showing one at a time as a list of points or as scale and
 * offset boxes, beside its graph. A user's action changes the shown channel's working calibration,
 * markChanged notes which values are now the user's, and LoadChannelData rebuilds the window.
 * Timer1 polls the live count that can stand in for a typed X value. After another program's save,
 * followCalibrations takes over the file's values except those marked. Leaving goes through
 * closeWindow, which asks, saves, and keeps the window open where a save is refused.
 */
#include "shared/ui/frmCalibration.h"

#include <algorithm>
#include <cstring>

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "shared/calibration_points.h"
#include "shared/calibration_printout.h"
#include "shared/ui/channel_pickers.h"
#include "shared/ui/frmChlEdit.h"
#include "platform/core/cp1252.h"
#include "platform/core/number_rules.h"
#include "platform/ui/message_box.h"
#include "platform/ui/surface_view.h"
#include "platform/ui/unusable_file.h"
#include "shared/car_field_io.h"
#include "shared/channel_descriptors.h"
#include "shared/channel_lists.h"
#include "shared/dialog_values.h"
#include "shared/format_helpers.h"
#include "shared/ui/form_util.h"
#include "shared/ui/frmAlert.h"
#include "shared/ui/frmDataIn.h"
#include "shared/ui/print_job.h"
#include "shared/ui/printer_setup.h"

namespace shared::ui {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::msgBox;

namespace {

// Stored method codes by row of the Calibration Type menu. They are not consecutive: row 3 stores
// 4 and row 4 stores 8, so a row is found from a stored code by searching this table, not by using
// the code as an index.
constexpr std::int16_t kMethodCodes[5] = {0, 1, 2, 4, 8};

}  // namespace

// The order matters: widgets and menus first, then the connections and dialog functions, then the
// channel and options, and LoadChannelData after those, since it draws with the options and ticks
// the menus. The timers start last, when there is a channel to report on.
frmCalibration::frmCalibration(ChannelContext& ctx, WorkingCalibrations& working, bool openerFlag,
                               std::int16_t firstChannel, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_working(working), m_opener(openerFlag), m_library(ctx.installRoot) {
    setObjectName("frmCalibration");
    setWindowTitle("Calibration Editor");
    // The designed layout is the smallest size; enlarging the window gives the graph and the
    // list the room.
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    // The controls sit on this widget at fixed places, without a layout of their own. The filter
    // installed on it lets eventFilter see its resizes and call layOutBody, which moves the parts
    // that grow.
    auto* body = new QWidget(this);
    m_body = body;
    body->setMinimumSize(shared::ui::px(kBodyWidth), shared::ui::px(kBodyHeight));
    body->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildMenus();
    layout->addWidget(body, 1);

    auto* label = new QLabel("Channel Name :", body);
    place(label, 120, 90, 1300, 285);
    txtChannel = new QLineEdit(body);
    txtChannel->setObjectName("txtChannel");
    txtChannel->setReadOnly(true);
    place(txtChannel, 1440, 60, 4200, 315);
    cmdChannel = new QPushButton("...", body);
    cmdChannel->setObjectName("cmdChannel");
    place(cmdChannel, 5700, 60, 400, 315);
    lvwCalibration = new QTreeWidget(body);
    lvwCalibration->setObjectName("lvwCalibration");
    lvwCalibration->setRootIsDecorated(false);
    lvwCalibration->setHeaderLabels({"Bits", "Value"});
    lvwCalibration->setColumnWidth(0, shared::ui::px(850));
    lvwCalibration->setColumnWidth(1, shared::ui::px(850));
    place(lvwCalibration, 120, 480, 1980, 4000);
    // Lets eventFilter take Enter, Space, Insert and Delete as editing keys before the tree
    // handles them itself.
    lvwCalibration->installEventFilter(this);
    // The frame lies over the same spot as the list. LoadChannelData hides one and shows the other
    // according to the channel's method.
    fraScale = new QFrame(body);
    fraScale->setObjectName("fraScale");
    fraScale->setFrameShape(QFrame::Box);
    place(fraScale, 120, 480, 1980, 1500);
    auto* fraLabel = new QLabel("Calibration", fraScale);
    place(fraLabel, 60, 30, 1500, 240);
    txtScale = namedControl<QLineEdit>(fraScale, "txtScale", 840, 330, 1050, 285);
    captionFor(txtScale, "&Scale :", 60, 330, 800, 285);
    txtOffset = namedControl<QLineEdit>(fraScale, "txtOffset", 840, 780, 1050, 285);
    captionFor(txtOffset, "&Offset :", 60, 780, 800, 285);
    fraScale->hide();
    // eventFilter stores a box's value when it loses the focus or gets Enter; without the filters
    // a typed value would stay in the box and not reach the calibration.
    txtScale->installEventFilter(this);
    txtOffset->installEventFilter(this);
    picCalGraph = new platform::ui::SurfaceView(body);
    picCalGraph->setObjectName("picCalGraph");
    place(picCalGraph, 2220, 480, 6000, 4335);
    lblCalType = new QLabel(body);
    lblCalType->setObjectName("lblCalType");
    place(lblCalType, 2220, 4830, 6000, 240);
    // The status bar takes the height of its text below the body; each pane is at least as
    // wide as the longest text it shows.
    auto* status = new QStatusBar(this);
    status->setObjectName("stbStatus");
    status->setSizeGripEnabled(true);
    layout->addWidget(status);
    const char* paneNames[6] = {"ID", "Bits", "mV", "Offset", "Type", "Status"};
    const QString widest[6] = {"ID : 000",
                               "Bits : 65535",
                               "mV : 80000",
                               "Offset : -0.0000E+00",
                               "y = ax" + QString(QChar(0x00B2)) + " + bx + c",
                               "Not Connected"};
    for (int i = 0; i < 6; ++i) {
        auto* pane = new QLabel(paneNames[i], status);
        pane->setObjectName(QString("stbPane%1").arg(i + 1));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        // Room for the frame and margin on both sides, plus six pixels, so the widest text is not
        // cut by the border.
        const int frame = 2 * pane->frameWidth() + 2 * pane->margin() + 6;
        pane->setMinimumWidth(
            std::max(shared::ui::px(1380) - 8, pane->fontMetrics().horizontalAdvance(widest[i]) + frame));
        status->addWidget(pane, 1);
        // Panes are held from index 0 here, while setPane and statusPane take the number in the
        // object name, from 1.
        m_panes[static_cast<std::size_t>(i)] = pane;
    }

    // Both are created stopped and are started at the end of the constructor. Timer1 refreshes the
    // live panes ten times a second; Timer2 looks for a logger mismatch every two seconds.
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    Timer2 = new QTimer(this);
    Timer2->setInterval(2000);
    // The surface is drawn by this window, so a new size needs a new drawing; the scales are
    // worked out again with it.
    connect(picCalGraph, &platform::ui::SurfaceView::resized, this, [this] { drawGraph(); });
    connect(Timer1, &QTimer::timeout, this, &frmCalibration::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &frmCalibration::Timer2_Timer);
    connect(cmdChannel, &QPushButton::clicked, this, &frmCalibration::selectChannel);
    // The window stands over the car's calibrations (in the configuration program) or over those
    // of an outing's data file, where its opener follows that file: the values the user has not set
    // here follow another program's save of it.
    if (m_opener || (m_ctx.follow && m_ctx.record)) {
        FileFollow::follows(this);
        if (m_ctx.follow)
            connect(m_ctx.follow, &FileFollow::followed, this, &frmCalibration::followCalibrations);
        // False means the working calibrations are left as the caller passed them: this call just
        // records what the file holds, the base later changes are measured against.
        fillCalibrations(false);  // each value as the file holds it at opening, as the window shows it
    }
    // A box typed in is the user's, even typed back to the value it showed.
    connect(txtScale, &QLineEdit::textEdited, this, [this] { markChanged({CalibrationValue::Scale}); });
    connect(txtOffset, &QLineEdit::textEdited, this, [this] { markChanged({CalibrationValue::Offset}); });
    // The row carries its point's index as item data, written by LoadChannelData, so a click is
    // turned into a point without searching.
    connect(lvwCalibration, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { selectPoint(item->data(0, Qt::UserRole).toInt()); });
    // The point the list highlights is the selected one, however the highlight moved (a click, an
    // arrow key, Home, End): Enter, Delete and the menu's Edit Value and Delete act on it.
    connect(lvwCalibration, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The signal carries null when the list loses its current item, as when it is cleared, and
        // the selection is then left to the code that cleared it.
        if (item)
            m_selected = static_cast<std::int16_t>(
                std::clamp(item->data(0, Qt::UserRole).toInt(), 0, static_cast<int>(m_lastPoint)));
    });
    connect(lvwCalibration, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        selectPoint(item->data(0, Qt::UserRole).toInt());
        EditCalValue();
    });

    // The methods below reach their dialogs through these functions. A cancelled dialog comes back
    // as an empty optional, or as -1 from pickChannel, and the methods return on it before they
    // change a calibration.
    askValue = [this](const std::string& prompt, float start) {
        return shared::ui::frmDataIn::ask(this, prompt, start);
    };
    pickChannel = [this] {
        frmChlAnalog picker(*m_ctx.car, this);
        picker.exec();
        return picker.result();
    };
    // Gives the fields the user set in the editor, so that channelParameters can keep just those
    // over a later follow of the file.
    editParameters = [this](std::int16_t id) -> std::optional<std::vector<EntryField>> {
        frmCalEdit editor(m_ctx, id, this);
        editor.exec();
        if (!editor.accepted()) return std::nullopt;
        return editor.userSetFields();
    };
    chooseImport = [this](CalibrationLibraryFile& library) -> std::optional<WorkbookCalibration> {
        frmImportCals dialog(library, this);
        if (dialog.exec() != QDialog::Accepted || !dialog.chosen()) return std::nullopt;
        return *dialog.chosen();
    };
    showMismatchAlert = [this] {
        const auto outcome =
            shared::ui::frmAlert::ask(this, std::string(kMismatchTitle), std::string(kMismatchText));
        // The tick counts just when the alert was left with OK; closing it another way leaves the
        // warning on.
        return outcome.dontWarn && outcome.accepted;
    };
    printPage = [this](const std::function<void(platform::ui::DrawSurface&)>& draw) {
        // The printer is created at the first print or setup and then kept, so choices made in the
        // setup dialog hold for later prints from this window.
        if (!m_printer) m_printer = std::make_unique<QPrinter>();
        shared::ui::runPrintJob(
            *m_printer, this, QStringLiteral("Calibration.pdf"),
            [&draw](platform::ui::DrawSurface& page, const std::function<void()>&) { draw(page); });
    };
    printerSetup = [this] {
        if (!m_printer) m_printer = std::make_unique<QPrinter>();
        return shared::ui::ShowPrinterSetup(*m_printer, this);
    };

    // Opening.
    mnuParameters->setEnabled(m_opener);
    // Brings an out-of-range start channel to the nearest valid one: -1 becomes 0 and 70 becomes
    // 63. entry() relies on this, as it indexes without a check.
    m_channel = std::clamp<std::int16_t>(firstChannel, 0, 63);
    // The live value is asked for where the window is the logger's (the configuration
    // program's); elsewhere only a channel the user picks here asks for it.
    m_liveRequested = m_opener;
    // An answer left from an earlier request is reset before LoadChannelData asks for this
    // channel's, so the first ticks do not show it as this channel's count.
    if (m_liveRequested) resetLiveAnswer(*m_ctx.settings);
    // Three states are kept: what was read from the store, what the user switches from here on,
    // and what the window first showed. closeWindow passes them on together, so a switch by the
    // user can be told from one by another program.
    m_optionsRead = readCalibrationOptions(*m_ctx.settings);
    m_options = loadCalibrationOptions(*m_ctx.settings);
    m_shownOptions = m_options;
    mnuManualAdc->setChecked(m_options.ManualAdc);
    mnuMilliVolts->setChecked(m_options.MilliVolts);
    LoadChannelData();
    // Set after the first load, so opening the window does not count as a change and closing it
    // untouched asks nothing.
    m_changed = false;
    m_accepted = false;
    m_warningOff = false;
    Timer1->start();
    if (m_opener) Timer2->start();
}

// Makes the same two calls as closeWindow, for a window destroyed while it still stands open.
// After a normal close they run a second time.
frmCalibration::~frmCalibration() {
    withdrawLiveRequest();
    m_library.CloseCalibrationLibrary();
}

void frmCalibration::withdrawLiveRequest() {
    // A live value is asked for only while the window is open: once closed, the download program
    // answers none.
    if (m_liveRequested) withdrawLiveValue(*m_ctx.settings, m_channel);
}

// Builds the menu bar, keeping as members just the actions that are enabled, disabled or ticked
// later. It runs before the constructor creates the other controls, so it must not use them; the
// slots it connects run later.
void frmCalibration::buildMenus() {
    auto* bar = new QMenuBar(this);
    layout()->setMenuBar(bar);
    auto* file = bar->addMenu("&File");
    file->setObjectName("mnuFile");
    auto add = [this](QMenu* menu, const char* caption, const char* name, auto slot,
                      const char* keys = nullptr) {
        QAction* a = menu->addAction(caption, this, slot);
        a->setObjectName(name);
        if (keys) a->setShortcut(QKeySequence(keys));
        return a;
    };
    add(file, "&Save Changes", "mnuSave", &frmCalibration::saveChanges, "Ctrl+S");
    add(file, "&Copy Calibration", "mnuCopy", &frmCalibration::copyCalibration, "Ctrl+C");
    mnuPaste = add(file, "Paste Calibration", "mnuPaste", &frmCalibration::pasteCalibration, "Ctrl+V");
    mnuPaste->setEnabled(false);
    add(file, "&Import ...", "mnuImport", &frmCalibration::importCalibration);
    file->addSeparator();
    add(file, "Print &Setup", "mnuPrintSetup", &frmCalibration::printSetup);
    add(file, "&Print", "mnuPrint", &frmCalibration::print, "Ctrl+P");
    file->addSeparator();
    add(file, "E&xit", "mnuExit", &frmCalibration::exitWindow, "Ctrl+X");
    // Another program may have filled or emptied the clipboard, so Paste is decided anew as the
    // menu opens. copyCalibration enables it directly, knowing that it has just put text there.
    connect(file, &QMenu::aboutToShow, this,
            [this] { mnuPaste->setEnabled(!QApplication::clipboard()->text().isEmpty()); });

    auto* channel = bar->addMenu("&Channel");
    add(channel, "&Select Channel", "mnuSelect", &frmCalibration::selectChannel, "Ctrl+L");
    add(channel, "&Next Channel", "mnuNext", &frmCalibration::nextChannel, "Ctrl+N");
    add(channel, "&Previous Channel", "mnuPrevious", &frmCalibration::previousChannel, "Ctrl+B");
    channel->addSeparator();
    mnuParameters = add(channel, "&Channel Parameters", "mnuParameters", &frmCalibration::channelParameters);
    mnuManualAdc = add(channel, "Manual A&DC Count", "mnuManualADC", &frmCalibration::toggleManualAdc);
    mnuManualAdc->setCheckable(true);

    auto* calibrate = bar->addMenu("Ca&librate");
    add(calibrate, "&Insert Value", "mnuInsert", &frmCalibration::InsertCalValue, "Ctrl+Ins");
    add(calibrate, "Channel &Offset", "mnuOffset", &frmCalibration::channelOffset);
    add(calibrate, "&Clear All", "mnuClearAll", &frmCalibration::ClearAllOffsets);
    auto* type = calibrate->addMenu("Calibration &Type");
    const QString captions[5] = {"Interpolation", "y = ax" + QString(QChar(0x00B2)) + " + bx + c", "", "",
                                 ""};
    const char* names[5] = {"Interpolation", "y = ax + b", nullptr, "Table with hold", "Scale/Offset"};
    for (int i = 0; i < 5; ++i) {
        // Row 2 takes its caption from the first array because the squared sign is built from its
        // character code; the other rows use the plain names.
        const QString caption = i == 2 ? captions[1] : QString(names[i]);
        // The row is captured by value and turned into the stored code when chosen: row 2 calls
        // setMethod(2), row 3 calls setMethod(4).
        QAction* a = type->addAction(caption, this, [this, i] { setMethod(kMethodCodes[i]); });
        a->setObjectName(QString("mnuType%1").arg(i));
        a->setCheckable(true);
        mnuMethod[static_cast<std::size_t>(i)] = a;
    }
    add(calibrate, "&Edit Value", "mnuEdit", &frmCalibration::EditCalValue, "Ctrl+E");
    add(calibrate, "&Delete", "mnuDelete", &frmCalibration::DeleteCalValue);
    calibrate->addSeparator();
    mnuMilliVolts = add(calibrate, "X Axis mVolts", "mnuMilliVolts", &frmCalibration::toggleMilliVolts);
    mnuMilliVolts->setCheckable(true);

    auto* help = bar->addMenu("&Help");
    add(help, "&About", "mnuAbout", [this] {
        if (showAbout) showAbout();
    });
}

// Indexes without a check: m_channel is clamped at opening, and afterwards set to a picked channel
// or to one the next and previous loops found within 0 to 63.
const shared::ChannelDescriptor& frmCalibration::entry() const {
    return m_ctx.car->Entries[static_cast<std::size_t>(m_channel)];
}

// Takes the pane's number from 1, as in its object name: setPane(4, ...) writes m_panes[3].
void frmCalibration::setPane(int pane, const QString& text) {
    m_panes[static_cast<std::size_t>(pane - 1)]->setText(text);
}

QString frmCalibration::statusPane(int pane) const {
    return m_panes[static_cast<std::size_t>(pane - 1)]->text();
}

QString frmCalibration::calTypeCaption() const { return lblCalType->text(); }

// Rebuilds what the window shows from the current channel's calibration: title, list or boxes,
// panes, graph and ticked method. The methods that change the channel, its points or its method
// end here or call it on the way, so none of them updates a widget piecemeal. It also puts the
// selection back on the first point, so a selection that must survive has to be restored by the
// caller.
void frmCalibration::LoadChannelData() {
    const std::string name = platform::fetchText(entry().ChannelName);
    setWindowTitle(qs("Calibration : " + name + " - ID(" + platform::Format(m_channel, "000") + ")"));
    txtChannel->setText(qs(name));
    auto& c = cal();
    if (c.CalMethod == static_cast<std::int16_t>(shared::CalibrationMethod::ScaleOffset)) {
        lvwCalibration->hide();
        fraScale->show();
        txtScale->setText(qs(platform::cstr(c.CoeffB)));
        txtOffset->setText(qs(platform::cstr(c.CoeffC)));
        // The printout and the automatic scale use this channel's own points.
        shared::AnalogCalibration copy = c;
        // The last point is worked out on a copy, so a channel that uses scale and offset keeps
        // its stored points exactly as they are, whatever GetMaxBitPosition does to its argument.
        m_lastPoint = GetMaxBitPosition(copy);
    } else {
        fraScale->hide();
        lvwCalibration->show();
        lvwCalibration->clear();
        // Reset after the clearing, whose signals could still set m_selected through the
        // highlight, and before the rows of the new points exist.
        m_selected = 0;
        // This is the index of the last point and not a count, hence the inclusive loop: a value
        // of 1 gives two rows.
        m_lastPoint = GetMaxBitPosition(c);
        for (int i = 0; i <= m_lastPoint; ++i) {
            const auto p = static_cast<std::size_t>(i);
            auto* row = new QTreeWidgetItem(lvwCalibration, {qs(platform::Format(c.RawPoints[p], "0")),
                                                             qs(shared::FormatValue(c.EngPoints[p]))});
            row->setData(0, Qt::UserRole, i);
        }
        // Highlights the first row, which through currentItemChanged sets m_selected to 0 again,
        // so the highlight and the selected point agree from the start.
        lvwCalibration->setCurrentItem(lvwCalibration->topLevelItem(0));
    }
    // The request names a channel, so it is renewed at each load; otherwise the count shown could
    // still be that of the channel shown before.
    if (m_liveRequested) requestLiveValue(*m_ctx.settings, m_channel);
    setPane(1, qs("ID : " + platform::Format(m_channel, "000")));
    setPane(4, qs("Offset : " + shared::FormatValue(c.ZeroOffset)));
    drawGraph();
    // All five ticks are removed first, since the actions are checked independently of each other.
    // The stored code is then looked up: code 4 matches row 3 and ticks that. A code outside the
    // table leaves -1 and no row is ticked.
    int ticked = -1;
    for (int i = 0; i < 5; ++i) {
        mnuMethod[static_cast<std::size_t>(i)]->setChecked(false);
        if (kMethodCodes[i] == c.CalMethod) ticked = i;
    }
    if (ticked >= 0) {
        mnuMethod[static_cast<std::size_t>(ticked)]->setChecked(true);
        setPane(5, mnuMethod[static_cast<std::size_t>(ticked)]->text());
    }
}

// The axes are drawn first because the scales they return place the curve. m_lastPoint and the
// calibration must already belong together, which is why LoadChannelData sets the former before it
// calls this.
void frmCalibration::drawGraph() {
    auto& pic = picCalGraph->surface();
    auto& c = cal();
    m_scales = DrawCalibrationAxes(pic, c, entry(), m_lastPoint, m_options.MilliVolts);
    const CurveResult r = DrawCalibrationCurve(pic, m_scales, c, m_lastPoint);
    // The curve does not give a caption in each case; where it gives none, the label keeps its
    // text.
    if (r.CaptionSet) lblCalType->setText(qs(r.Caption));
    if (r.Fit == FitStatus::Singular) {
        // Told once until a fit succeeds again; the coefficients stored before stay.
        if (!m_fitWarned) {
            // Set before the box opens: while it stands, events still run, and a resize that
            // redraws the graph would otherwise open a second box over the first.
            m_fitWarned = true;
            const bool quadratic =
                c.CalMethod == static_cast<std::int16_t>(shared::CalibrationMethod::Quadratic);
            msgBox(qs(quadratic ? kQuadraticFitWarning : kLineFitWarning), Buttons::OkOnly, Icon::Exclamation,
                   qs(kFitWarningTitle));
        }
    } else {
        m_fitWarned = false;
    }
}

// Gives the X value of a point. A live count wins over the keyboard: with 2048 held, no question
// is asked and 2048 is used. The value -1 means no count is held, and the user is then asked,
// starting from startRaw. Either way the result goes through the same clamp; nothing is returned
// when the user cancels.
std::optional<std::int16_t> frmCalibration::rawCountFor(float startRaw) {
    if (m_held != -1) return clampRawCount(m_held);
    auto raw = askValue("Enter X Value (Bits)", startRaw);
    if (!raw) return std::nullopt;
    return clampRawCount(*raw);
}

// Y is asked before X. Timer1 keeps running while the first question stands, so a live count is
// taken as it is after Y was entered. Cancelling either question leaves the points as they were.
void frmCalibration::InsertCalValue() {
    auto value = askValue("Enter Y Value (Units)", 0.0f);
    if (!value) return;
    auto raw = rawCountFor(0.0f);
    if (!raw) return;
    shared::InsertCalValue(cal(), m_lastPoint, *raw, *value);
    markChanged({CalibrationValue::Points});
    LoadChannelData();
}

// Both questions start from the selected point's present values, so confirming them unchanged
// keeps the point. After the edit LoadChannelData selects the first point again.
void frmCalibration::EditCalValue() {
    const auto p = static_cast<std::size_t>(m_selected);
    auto value = askValue("Enter Y Value (Units)", cal().EngPoints[p]);
    if (!value) return;
    auto raw = rawCountFor(static_cast<float>(cal().RawPoints[p]));
    if (!raw) return;
    shared::EditCalValue(cal(), m_lastPoint, m_selected, *raw, *value);
    markChanged({CalibrationValue::Points});
    LoadChannelData();
}

void frmCalibration::DeleteCalValue() {
    // False means that nothing was removed; the value is then not marked as the user's, and
    // closing will not ask about it.
    if (!shared::DeleteCalValue(cal(), m_lastPoint, m_selected)) return;
    LoadChannelData();
    markChanged({CalibrationValue::Points});
}

void frmCalibration::selectPoint(int index) {
    // Held within the existing points, as EditCalValue uses m_selected as an index without a check
    // of its own.
    m_selected = static_cast<std::int16_t>(std::clamp(index, 0, static_cast<int>(m_lastPoint)));
    // The row can be missing, since a channel with scale and offset does not fill the list.
    if (auto* item = lvwCalibration->topLevelItem(m_selected)) lvwCalibration->setCurrentItem(item);
}

namespace {

// Field by field, to the bit (a struct compared whole would take its padding in).
bool sameCalibration(const shared::AnalogCalibration& a, const shared::AnalogCalibration& b) {
    // Comparing bytes makes 0.0 and -0.0 differ and makes a NaN equal to an identical NaN, which
    // an ordinary float comparison would not.
    const auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
    return same(a.CalMethod, b.CalMethod) && same(a.ZeroOffset, b.ZeroOffset) &&
           same(a.PointCount, b.PointCount) && same(a.RawPoints, b.RawPoints) &&
           same(a.EngPoints, b.EngPoints) && same(a.CoeffA, b.CoeffA) && same(a.CoeffB, b.CoeffB) &&
           same(a.CoeffC, b.CoeffC) && same(a.Reserved, b.Reserved);
}

}  // namespace

// Copies one value as the user sees it, leaving the rest of `to` alone, so a user's scale and the
// file's points can be joined in one calibration.
void takeCalibrationValue(shared::AnalogCalibration& to, const shared::AnalogCalibration& from,
                          CalibrationValue v) {
    switch (v) {
    case CalibrationValue::Method: to.CalMethod = from.CalMethod; break;
    case CalibrationValue::ZeroOffset: to.ZeroOffset = from.ZeroOffset; break;
    case CalibrationValue::Points:
        // The count and both tables move together; a count from one calibration over the points of
        // another would describe a curve that neither of them holds.
        to.PointCount = from.PointCount;
        to.RawPoints = from.RawPoints;
        to.EngPoints = from.EngPoints;
        break;
    case CalibrationValue::Quadratic: to.CoeffA = from.CoeffA; break;
    case CalibrationValue::Scale: to.CoeffB = from.CoeffB; break;
    case CalibrationValue::Offset: to.CoeffC = from.CoeffC; break;
    }
}

namespace {

// A value as the box names it, in the words the car file's fields use.
const char* valueName(CalibrationValue v) {
    switch (v) {
    case CalibrationValue::Method: return "calibration method";
    case CalibrationValue::ZeroOffset: return "zero offset";
    case CalibrationValue::Points: return "calibration points";
    case CalibrationValue::Quadratic: return "quadratic coefficient";
    case CalibrationValue::Scale: return "scale";
    case CalibrationValue::Offset: return "offset";
    }
    return "";
}

// A value as the window shows it ("2 points: 0 = 0, 4095 = 100").
std::string valueText(const shared::AnalogCalibration& c, CalibrationValue v) {
    switch (v) {
    case CalibrationValue::Method: return std::to_string(c.CalMethod);
    case CalibrationValue::ZeroOffset: return shared::FormatValue(c.ZeroOffset);
    case CalibrationValue::Points: {
        // PointCount is taken as the index of the last point, so 1 is worded as "2 points". It is
        // clamped to the tables first: a stored -3 is read as 0 and an oversized count stops at
        // the last slot, instead of indexing outside them.
        const int last = std::clamp<int>(c.PointCount, 0, static_cast<int>(c.RawPoints.size()) - 1);
        std::string text = std::to_string(last + 1) + (last == 0 ? " point:" : " points:");
        for (int k = 0; k <= last; ++k) {
            const auto i = static_cast<std::size_t>(k);
            // The first point follows the colon after a space, later ones follow a comma.
            text += (k ? ", " : " ") + std::to_string(c.RawPoints[i]) + " = " +
                    shared::FormatValue(c.EngPoints[i]);
        }
        return text;
    }
    case CalibrationValue::Quadratic: return platform::cstr(c.CoeffA);
    case CalibrationValue::Scale: return platform::cstr(c.CoeffB);
    case CalibrationValue::Offset: return platform::cstr(c.CoeffC);
    }
    return {};
}

}  // namespace

// Joins channel and value into one key, such as "12/scale". The number comes first, so
// usersValuesKept can split the key at the slash.
std::string frmCalibration::valueKey(std::int16_t id, CalibrationValue v) const {
    return std::to_string(id) + "/" + valueName(v);
}

std::string frmCalibration::channelWords(std::int16_t id) const {
    const auto& e = m_ctx.car->Entries[static_cast<std::size_t>(id)];
    std::string name(platform::trimRight(platform::fetchText(e.ChannelName)));
    // As the car file's records are named: by the channel's name.
    return name.empty() ? "analog channel " + std::to_string(id) : name;
}

bool frmCalibration::touchedValue(std::int16_t id, CalibrationValue v) const {
    return m_followed.touched(valueKey(id, v));
}

// Marks values of the shown channel, or of all 64 with everyChannel, as the user's, so that a
// follow leaves them alone. The file's value is taken from m_ctx.record and not from the working
// calibration, which is why callers may mark before or after they store the new value.
void frmCalibration::markChanged(std::initializer_list<CalibrationValue> values, bool everyChannel) {
    m_changed = true;
    for (std::int16_t id = 0; id < 64; ++id) {
        if (!everyChannel && id != m_channel) continue;
        m_edited.insert(id);
        for (const auto v : values) {
            // The file's value when the user first set it, as the program's copy holds it.
            if (m_ctx.record)
                m_fileWhenSet.try_emplace(
                    valueKey(id, v),
                    valueText(m_ctx.record->AnalogCalibrations[static_cast<std::size_t>(id)], v));
            m_followed.touch(valueKey(id, v));
        }
    }
}

// Passes the file's present values to the followed controls and, with `take`, copies into the
// working calibrations those the user has not touched. The result is true just when the shown
// channel changed, so the caller can avoid a needless redraw. Without a record there is nothing to
// follow.
bool frmCalibration::fillCalibrations(bool take) {
    if (!m_ctx.record) return false;
    bool shownFollowed = false;
    for (std::int16_t id = 0; id < 64; ++id) {
        const auto k = static_cast<std::size_t>(id);
        const auto& now = m_ctx.record->AnalogCalibrations[k];
        for (const auto v : kCalibrationValues) {
            // `filled` stands first so that it runs even when `take` is false: it records the
            // file's value, while its answer says whether that value may replace the one here.
            if (!m_followed.filled(valueKey(id, v), valueName(v), valueText(now, v), channelWords(id)) ||
                !take)
                continue;
            // The value is put into a copy and compared before it is stored, so a follow that
            // brings nothing new for a channel does not report a change.
            auto taken = m_working[k];
            takeCalibrationValue(taken, now, v);
            if (sameCalibration(taken, m_working[k])) continue;
            m_working[k] = taken;
            shownFollowed = shownFollowed || id == m_channel;
        }
    }
    return shownFollowed;
}

// Asks about conflicts before a save and gives false where the user says No. It looks at the
// calibration values first and at the channel parameters after them. Without an opener, a follow
// or the car files it has nothing to compare and lets the save go on.
bool frmCalibration::usersValuesKept() {
    // A Yes given at an earlier attempt to save is not carried over, since the file may have
    // changed again since then.
    m_setBackConfirmed.clear();
    if (!m_opener || !m_ctx.follow || !m_ctx.cars) return true;
    // Checked against the car file as the program's last follow read it: a follow here would read
    // the channel entries again under the user's edits of them.
    const auto shown = [this](const std::string& key) {
        const auto at = key.find('/');
        const auto id = static_cast<std::size_t>(std::stoi(key.substr(0, at)));
        for (const auto v : kCalibrationValues)
            if (key.substr(at + 1) == valueName(v)) return valueText(m_working[id], v);
        return std::string();
    };
    // A value the user set back to the one the file held then, which the file changed since: the
    // save would see no change of the user's, so it is asked here. A value the user changed is
    // asked by the save, over the record it was set on.
    std::vector<FollowedControls::Meanwhile> setBack;
    for (auto& m : m_followed.changedMeanwhile(m_ctx.cars->currentCarFilePath().string(), {}, shown)) {
        const auto at = m_fileWhenSet.find(m.key);
        // Say the file held 2, the user typed 3 and then 2 again, and another program stored 5:
        // the remembered 2 equals the window's 2, so it is asked here. With 3 in the window the
        // two differ, and the question is left to the save.
        if (at != m_fileWhenSet.end() && at->second == shown(m.key)) setBack.push_back(std::move(m));
    }
    if (!FollowedControls::keepUsersValues(setBack, "Save Calibration")) return false;
    // Remembered for setBackConfirmed, through which the saving code can learn that a value which
    // looks unchanged is still to be written.
    for (const auto& m : setBack) m_setBackConfirmed.insert(m.key);
    return usersParametersKept();
}

// Compares three texts for each parameter set here: the file's value when it was set, the user's
// value and the file's value now. With "A" then and "B" from the user, a file that now holds "C"
// is asked about; one that holds "A" has not changed, and one that holds "B" already agrees.
bool frmCalibration::usersParametersKept() {
    std::vector<FollowedControls::Meanwhile> changed;
    // The comparison uses Settled and not Entries, because Entries already carries the user's own
    // edits and would make them look like the file's.
    const auto& settled = m_ctx.car->Settled;
    for (const auto& [at, set] : m_parameters) {
        const auto [id, field] = at;
        // A channel the settled list does not reach has no file value to compare with, so it
        // raises no question.
        if (static_cast<std::size_t>(id) >= settled.size()) continue;
        const auto& now = settled[static_cast<std::size_t>(id)];
        const std::string fileNow = entryFieldText(m_ctx, now, field);
        const std::string users = entryFieldText(m_ctx, set.users, field);
        if (fileNow == entryFieldText(m_ctx, set.fileWhenSet, field) || fileNow == users) continue;
        platform::FileChange change;
        change.kind = platform::FileChange::Kind::Field;
        change.path = shared::ChannelDescriptorPath(m_ctx.setupDirectory);
        change.name = shared::trimmedName(set.users);
        change.field = entryFieldName(field);
        change.nowText = fileNow;
        change.windowText = users;
        change.why = "it changed since this window showed it";
        changed.push_back({std::to_string(id) + "/" + change.field, std::move(change)});
    }
    return FollowedControls::keepUsersValues(changed, "Save Calibration");
}

bool frmCalibration::setBackConfirmed(std::int16_t id, CalibrationValue v) const {
    return m_setBackConfirmed.contains(valueKey(id, v));
}

// Runs after each follow. The user's parameters are restored first, since the channel names used
// by fillCalibrations and by the comparison of the title box are read from those entries.
void frmCalibration::followCalibrations() {
    // The entries were read again from the files: the parameters the user set here go back over
    // them, each field the user changed, the others as the file now holds them.
    for (const auto& [at, set] : m_parameters)
        takeEntryField(m_ctx.car->Entries[static_cast<std::size_t>(at.first)], set.users, at.second);
    if (!m_ctx.record) return;
    const bool shownFollowed = fillCalibrations(true);
    // The shown channel drawn anew where its calibration or its name changed.
    if (shownFollowed || txtChannel->text() != qs(platform::fetchText(entry().ChannelName)))
        LoadChannelData();
}

// The reload swaps the list for the boxes, or back, and ticks the new method; the points and
// coefficients are not cleared here, so this line alone changes just the method.
void frmCalibration::setMethod(std::int16_t method) {
    cal().CalMethod = method;
    LoadChannelData();
    markChanged({CalibrationValue::Method});
}

// The boxes show a value to seven digits: one left as filled keeps the value stored, so a scale
// of 0.0048828125 is not written back as 0.004882812.
void frmCalibration::storeScale() {
    // Leaving the box unchanged also returns here without a mark, so the focus merely passing
    // through does not make the scale the user's value or cause a question at closing.
    if (ss(txtScale->text()) == platform::cstr(cal().CoeffB)) return;
    cal().CoeffB = static_cast<float>(platform::Val(ss(txtScale->text())));
    markChanged({CalibrationValue::Scale});
    // Puts the stored number back into the box in its usual form and redraws the graph with it.
    LoadChannelData();
}

void frmCalibration::storeOffset() {
    // The same rule as for the scale, on CoeffC: text equal to the stored value's wording stores
    // and marks nothing.
    if (ss(txtOffset->text()) == platform::cstr(cal().CoeffC)) return;
    cal().CoeffC = static_cast<float>(platform::Val(ss(txtOffset->text())));
    markChanged({CalibrationValue::Offset});
    LoadChannelData();
}

// Sets ZeroOffset, which is a different value from the CoeffC behind the Offset box; the two are
// marked and saved separately.
void frmCalibration::channelOffset() {
    auto value = askValue("Enter Offset (Units)", cal().ZeroOffset);
    if (!value) return;
    cal().ZeroOffset = *value;
    setPane(4, qs("Offset : " + shared::FormatValue(cal().ZeroOffset)));
    markChanged({CalibrationValue::ZeroOffset});
}

// Clears the zero offset of the channels that are available and leaves the stored one of the
// others. It needs a Yes, since the old offsets are not kept anywhere in this window.
void frmCalibration::ClearAllOffsets() {
    if (msgBox("Clear all channel offsets ?", Buttons::YesNo, Icon::Question, "Clear Offsets") != Answer::Yes)
        return;
    for (std::size_t id = 0; id < 64; ++id) {
        if (m_ctx.car->Entries[id].Available != 0) m_working[id].ZeroOffset = 0.0f;
    }
    // The pane is written from the shown channel's value after the loop, so it stays right even if
    // that channel was skipped.
    setPane(4, qs("Offset : " + shared::FormatValue(cal().ZeroOffset)));
    markChanged({CalibrationValue::ZeroOffset}, true);
}

void frmCalibration::selectChannel() {
    const std::int16_t id = pickChannel();
    if (id == -1) return;
    m_channel = id;
    // The warning is told once per failing fit; a new channel starts over, so its own failing fit
    // is reported too.
    m_fitWarned = false;
    // From here on live counts are asked for, even in a window that did not ask at opening;
    // LoadChannelData sends the request for the new channel.
    m_liveRequested = true;
    LoadChannelData();
}

// Goes to the nearest available channel above: from 5, with 6 and 7 unavailable, to 8. It does not
// wrap around; at 63, or with none left, the window stays as it is.
void frmCalibration::nextChannel() {
    for (int id = m_channel + 1; id <= 63; ++id) {
        if (m_ctx.car->Entries[static_cast<std::size_t>(id)].Available != 0) {
            m_channel = static_cast<std::int16_t>(id);
            m_fitWarned = false;
            m_liveRequested = true;
            LoadChannelData();
            return;
        }
    }
}

void frmCalibration::previousChannel() {
    // The counter is an int that may run down to -1, which ends the loop; from channel 0 the body
    // is not entered at all.
    for (int id = m_channel - 1; id >= 0; --id) {
        if (m_ctx.car->Entries[static_cast<std::size_t>(id)].Available != 0) {
            m_channel = static_cast<std::int16_t>(id);
            m_fitWarned = false;
            m_liveRequested = true;
            LoadChannelData();
            return;
        }
    }
}

// Notes, for each field set in the editor, the user's entry and the file's entry at that moment.
// followCalibrations puts the former back after a follow, and usersParametersKept compares with
// the latter before the save.
void frmCalibration::channelParameters() {
    if (!m_opener) return;
    const auto set = editParameters(m_channel);
    if (!set) return;
    // The file's value of each field as the last follow read it (the editor asked at its OK about
    // one changed while it stood).
    const auto& settled = m_ctx.car->Settled;
    const auto k = static_cast<std::size_t>(m_channel);
    // Where the settled list does not reach this channel, the entry itself stands in for the
    // file's value.
    const shared::ChannelDescriptor file = k < settled.size() ? settled[k] : entry();
    for (const EntryField field : *set) {
        auto [at, first] = m_parameters.try_emplace({m_channel, field}, ParameterSet{entry(), file});
        // Setting a field again replaces both halves, not just the user's: the editor has already
        // asked about changes up to now, so the older file value would raise the same question
        // twice.
        if (!first) at->second = {entry(), file};
    }
    m_changed = true;
    LoadChannelData();
}

void frmCalibration::copyCalibration() {
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(qs(calibrationText(cal(), m_lastPoint)));
    mnuPaste->setEnabled(true);
}

void frmCalibration::pasteCalibration() {
    // The text is parsed completely before the calibration is touched, so text that does not parse
    // gives a message and leaves the points as they were.
    auto points = parseCalibrationText(ss(QApplication::clipboard()->text()));
    if (!points) {
        msgBox(qs(points.message()), Buttons::OkOnly, Icon::Exclamation, qs(kPasteTitle));
        return;
    }
    replacePoints(cal(), *points);
    LoadChannelData();
    markChanged({CalibrationValue::Points});
}

void frmCalibration::importCalibration() {
    auto chosen = chooseImport(m_library);
    if (!chosen) return;
    const bool cut = applyLibraryCalibration(cal(), *chosen);
    LoadChannelData();
    // The library's calibration counts as the user's in both its points and its method, so a
    // follow will not mix the file's method with the imported points.
    markChanged({CalibrationValue::Points, CalibrationValue::Method});
    // The message comes after the reload, so the shortened list is already visible behind it.
    if (cut) {
        msgBox("The calibration has more points than a channel holds; the first 13 were imported.",
               Buttons::OkOnly, Icon::Exclamation, "Import Calibration");
    }
}

void frmCalibration::PrintCalibration(platform::ui::DrawSurface& printer) {
    const auto& e = entry();
    // A missing palette or a colour index outside 0 to 19 prints in black; the palette is not
    // indexed in either case.
    const auto colour = m_ctx.palette && e.ColourIndex >= 0 && e.ColourIndex < 20
                            ? (*m_ctx.palette)[static_cast<std::size_t>(e.ColourIndex)]
                            : platform::ui::kBlack;
    shared::PrintCalibration(printer, e, cal(), m_lastPoint, colour);
}

void frmCalibration::print() {
    printPage([this](platform::ui::DrawSurface& page) { PrintCalibration(page); });
}

void frmCalibration::printSetup() {
    // Cancelling the setup also cancels the print; confirming it prints at once.
    if (printerSetup()) print();
}

std::int32_t frmCalibration::GetChannelValue() const { return shared::GetChannelValue(*m_ctx.settings); }

void frmCalibration::Timer1_Timer() {
    // An answer the window did not ask for is another channel's.
    m_held = m_liveRequested ? GetChannelValue() : -1;
    // The panes are written while m_held still has the polled count. With 2048 polled and manual
    // entry on, they show 2048, and the last line then drops it to -1, so that rawCountFor asks
    // the user instead of using it.
    setPane(2, qs(bitsPaneText(m_held)));
    setPane(3, qs(milliVoltsPaneText(m_held)));
    setPane(6, qs(connectionPaneText(m_options.ManualAdc, m_held)));
    if (m_options.ManualAdc) m_held = -1;
}

// Warns when the connected logger does not match the current car. There is no check under manual
// entry, without a live count, or once the user has silenced the warning for this window.
void frmCalibration::Timer2_Timer() {
    m_held = GetChannelValue();
    if (m_options.ManualAdc || m_held == -1 || m_warningOff) return;
    if (!loggerMismatch(*m_ctx.settings, m_ctx.currentCar)) return;
    Timer2->stop();  // no second alert while this one is open
    if (showMismatchAlert()) m_warningOff = true;
    // The window may have begun to close while the alert stood, and a closing window must not have
    // its timer started again.
    if (m_opener && !m_closing) Timer2->start();
}

// Nothing is redrawn here: the status pane and the held count follow at the next Timer1 tick. The
// choice is stored when the window closes.
void frmCalibration::toggleManualAdc() {
    m_options.ManualAdc = !m_options.ManualAdc;
    mnuManualAdc->setChecked(m_options.ManualAdc);
}

void frmCalibration::toggleMilliVolts() {
    m_options.MilliVolts = !m_options.MilliVolts;
    mnuMilliVolts->setChecked(m_options.MilliVolts);
    // The option changes the graph's X axis, so the drawing has to be made again at once.
    drawGraph();
}

// Saving also closes the window. Clearing m_changed skips the question in closeWindow, as choosing
// this entry already answers it; m_accepted alone then leads to the save.
void frmCalibration::saveChanges() {
    m_changed = false;
    m_accepted = true;
    closeWindow();
}

// Leaves m_changed as it is, so that closeWindow asks about unsaved edits.
void frmCalibration::exitWindow() {
    m_accepted = false;
    closeWindow();
}

// Escape and the title bar's close button reach a dialog through reject, so they get the same
// questions as the Exit entry.
void frmCalibration::reject() { closeWindow(); }

void frmCalibration::closeWindow() {
    // The boxes opened below keep events running, so a second request to close could arrive
    // meanwhile; it is ignored.
    if (m_closing) return;
    m_closing = true;
    Timer1->stop();
    Timer2->stop();
    if (m_changed) {
        m_accepted = msgBox("Save Calibration Changes ?", Buttons::YesNo, Icon::Question,
                            "Save Calibration") == Answer::Yes;
    }
    // The options the user switched, weighed against what was stored when the window opened: one
    // another program switched too is asked about; No leaves the window open as it is.
    const auto optionsSaved = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& intent) {
            return saveChangedCalibrationOptions(*m_ctx.settings, m_optionsRead, m_options, m_shownOptions,
                                                 intent);
        },
        QStringLiteral("the options set here"), QStringLiteral("Calibration Editor"));
    // The parts run in order and stop at the first refusal: the options, then the user's
    // conflicting values, then the save itself. With No to saving, m_accepted is false, so neither
    // of the last two runs and the window still closes.
    const bool saved = optionsSaved && (!m_accepted || !save || (usersValuesKept() && save()));
    if (!saved) {
        // Not saved: the window stays as the user left it, and closing it asks again.
        if (optionsSaved) m_changed = true;
        m_accepted = false;
        m_closing = false;
        Timer1->start();
        if (m_opener) Timer2->start();
        return;
    }
    // The request is withdrawn before the dialog ends, and just on this path: a window that stays
    // open still needs its live value.
    withdrawLiveRequest();
    m_library.CloseCalibrationLibrary();
    done(m_accepted ? Accepted : Rejected);
}

void frmCalibration::layOutBody() {
    // Growth beyond the designed size goes to the list's height and the graph's size; the
    // graph's caption stays under the graph.
    const int dx = std::max(0, m_body->width() - shared::ui::px(kBodyWidth));
    const int dy = std::max(0, m_body->height() - shared::ui::px(kBodyHeight));
    using shared::ui::px;
    lvwCalibration->setGeometry(px(120), px(480), px(1980), px(4000) + dy);
    picCalGraph->setGeometry(px(2220), px(480), px(6000) + dx, px(4335) + dy);
    // The caption is given its own preferred height where the font needs more than the designed
    // 240 twips.
    lblCalType->setGeometry(px(2220), px(4830) + dy, px(6000) + dx,
                            std::max(px(240), lblCalType->sizeHint().height()));
}

// Returning true ends the handling of an event here; what is not consumed goes on to the dialog
// and then to the control itself. The resize is acted on but passed on as well.
bool frmCalibration::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_body && event->type() == QEvent::Resize) layOutBody();
    if (watched == lvwCalibration && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditCalValue();
            // An Enter that went on to the dialog would press its default button, so it is
            // consumed once it has edited the point.
            return true;
        }
        if (key == Qt::Key_Space || key == Qt::Key_Insert) {
            InsertCalValue();
            return true;
        }
        if (key == Qt::Key_Delete) {
            DeleteCalValue();
            return true;
        }
    }
    if ((watched == txtScale || watched == txtOffset) && !m_closing) {
        const bool enter =
            event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                                                  static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        // Losing the focus and pressing Enter both store the value. The focus event is passed on,
        // since the box has to handle it to end its editing; Enter is consumed, for the same
        // reason as in the list.
        if (enter || event->type() == QEvent::FocusOut) {
            if (watched == txtScale) {
                storeScale();
            } else {
                storeOffset();
            }
            if (enter) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace shared::ui

#include "moc_frmCalibration.cpp"
