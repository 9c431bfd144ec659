/*
 * Shows an outing's log book as a grid of labels placed at fixed twip positions. The first show
 * after construction or a close marks the layout active and fills the labels from the host's
 * session; DisplayData can refill the same labels later. Closing writes the window's state, and
 * where it applies its place, to the layout record and clears m_loaded, so the next show loads
 * again. Where the window has a parent, the parent acts as its frame for placement, state and the
 * Escape key.
 */
#include "analysis/logbook/ui/frmLogbook.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "analysis/mainwindow/ui/workspace_place.h"
#include "platform/ui/twips.h"
#include "shared/ui/form_util.h"

namespace analysis::logbook::ui {

using shared::ui::qs;

namespace {

// Layout in twips: the name line, the start and stop line, the column headings, eight rows,
// then the time and distance lines.
constexpr int kLeft = 120;
constexpr int kLineHeight = 285;
constexpr int kRowTop = 1080;
// Left edges and widths pair up by index: column 0 spans 120 to 2920 and column 1 starts at 3000,
// while the last column ends at 9100, inside the window's 9300.
constexpr std::array<int, 5> kColumnLeft{120, 3000, 4500, 6000, 7500};
constexpr std::array<int, 5> kColumnWidth{2800, 1400, 1400, 1400, 1600};

QLabel* label(QWidget* parent, const QString& name, int left, int top, int width, const QString& text = {}) {
    auto* l = shared::ui::namedControl<QLabel>(parent, "", left, top, width, kLineHeight - 30);
    l->setObjectName(name);
    l->setText(text);
    // The window takes the mouse movements over its labels.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

}  // namespace

frmLogbook::frmLogbook(mainwindow::FolderHost& host, QWidget* parent) : QWidget(parent), m_host(host) {
    setObjectName("frmLogbook");
    setWindowTitle("Engine Logbook");
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent has
    // to run on plain hovering.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(shared::ui::px(9300), shared::ui::px(kRowTop + 11 * kLineHeight));
    lblName = label(this, "lblName", kLeft, 120, 9000);
    lblStart = label(this, "lblStart", kLeft, 420, 4400);
    lblEnd = label(this, "lblEnd", 4620, 420, 4500);
    const std::array<const char*, 5> names{"lblChannels", "lblLimits", "lblMaximums", "lblLongests",
                                           "lblTotals"};
    const std::array<const char*, 5> captions{"Channel :", "Limit :", "Maximum :", "Longest :", "Total :"};
    std::array<QLabel*, 5> headings{};
    for (std::size_t c = 0; c < headings.size(); ++c)
        headings[c] =
            label(this, names[c], kColumnLeft[c], kRowTop - kLineHeight - 60, kColumnWidth[c], captions[c]);
    lblChannels = headings[0];
    lblLimits = headings[1];
    lblMaximums = headings[2];
    lblLongests = headings[3];
    lblTotals = headings[4];
    const std::array<std::array<QLabel*, kLogbookEntries>*, 5> columns{&lblChannel, &lblLimit, &lblMaximum,
                                                                       &lblLongest, &lblTotal};
    const std::array<const char*, 5> arrays{"lblChannel", "lblLimit", "lblMaximum", "lblLongest", "lblTotal"};
    // Fills the member arrays through the pointers in columns, so columns and arrays must keep the
    // same order. Row 2 of column 1 becomes lblLimit(2) at left 3000, top 1080 + 2 * 285 = 1650.
    for (std::size_t c = 0; c < columns.size(); ++c) {
        for (std::size_t k = 0; k < kLogbookEntries; ++k) {
            (*columns[c])[k] = label(this, QString("%1(%2)").arg(arrays[c]).arg(k), kColumnLeft[c],
                                     kRowTop + static_cast<int>(k) * kLineHeight, kColumnWidth[c]);
        }
    }
    const int bottom = kRowTop + static_cast<int>(kLogbookEntries) * kLineHeight + 120;
    lblTime = label(this, "lblTime", kLeft, bottom, 9000);
    lblDistance = label(this, "lblDistance", kLeft, bottom + kLineHeight, 9000);
}

void frmLogbook::DisplayData() {
    const LogbookTexts t = DisplayTexts(m_host.session());
    setWindowTitle(qs(t.Caption));
    if (parentWidget()) parentWidget()->setWindowTitle(qs(t.Caption));
    lblName->setText(qs(t.Name));
    lblStart->setText(qs(t.Start));
    lblEnd->setText(qs(t.End));
    for (std::size_t k = 0; k < kLogbookEntries; ++k) {
        lblChannel[k]->setText(qs(t.Rows[k].Channel));
        lblLimit[k]->setText(qs(t.Rows[k].Limit));
        lblMaximum[k]->setText(qs(t.Rows[k].Maximum));
        lblLongest[k]->setText(qs(t.Rows[k].Longest));
        lblTotal[k]->setText(qs(t.Rows[k].Total));
    }
    lblTime->setText(qs(t.Time));
    lblDistance->setText(qs(t.Distance));
}

void frmLogbook::Form_Load() {
    m_loaded = true;
    m_host.windows().layout(mainwindow::WindowKind::Logbook).Active = core::kTrue;
    DisplayData();
}

void frmLogbook::Form_QueryUnload(int unloadMode) {
    m_loaded = false;
    mainwindow::WindowLayout& layout = m_host.windows().layout(mainwindow::WindowKind::Logbook);
    // closeEvent passes 0 and so clears the flag; mode 4 leaves it set.
    layout.Active = unloadMode == kUnloadByMainWindow ? core::kTrue : core::kFalse;
    const QWidget* f = frame();
    // The stored codes are 2 for maximised, 1 for minimised and 0 for normal. In the first two the
    // place fields are left alone, so the last normal place survives.
    const std::int16_t state = f->isMaximized() ? 2 : f->isMinimized() ? 1 : 0;
    if (state == 0 && !mainwindow::ui::keepsAskedPlace(*f)) {
        // Placed by the user: the place the user gave it. One not moved keeps the record as it
        // was, to the twip; fitted into a smaller workspace, the place asked stays remembered.
        const QRect place = mainwindow::ui::keptPlace(*f);
        layout.Top = platform::ui::pixelsToTwips(place.y());
        layout.Left = platform::ui::pixelsToTwips(place.x());
        layout.Width = platform::ui::pixelsToTwips(place.width());
        layout.Height = platform::ui::pixelsToTwips(place.height());
    }
    layout.State = state;
}

// The factory in logbook_window.cpp builds the window without a parent, so the frame is looked up
// at each call rather than stored by the constructor.
QWidget* frmLogbook::frame() { return parentWidget() ? parentWidget() : this; }

void frmLogbook::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Shown again after a minimise it keeps its text; shown after a close it loads anew.
    if (!m_loaded) Form_Load();
}

void frmLogbook::closeEvent(QCloseEvent* event) {
    Form_QueryUnload(0);
    event->accept();
}

void frmLogbook::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape: frame()->close(); break;
    // These keys do nothing here, but accepting them below keeps Qt from offering them to the
    // parent widget. Keys in the default branch go to the base class and return before that
    // accept.
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter: break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

// Qt asks this before it delivers Tab as a key press. False means the focus did not move, so the
// key goes on to keyPressEvent, which swallows it.
bool frmLogbook::focusNextPrevChild(bool /*next*/) { return false; }

void frmLogbook::mouseMoveEvent(QMouseEvent* event) {
    // Hovering is enough to make the log book the active window type in the plot globals; no click
    // is needed.
    m_host.plotContext().globals.ActiveWindowType =
        mainwindow::windowKindInfo(mainwindow::WindowKind::Logbook).TypeCode;
    QWidget::mouseMoveEvent(event);
}

}  // namespace analysis::logbook::ui
