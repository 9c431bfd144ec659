/*
 * Lets the user pick laps of an outing and recolour them. openLapPick sets up m_state, ShowLaps
 * builds the rows from it, and each row carries its lap number so that sorting cannot mix laps up.
 * A click sets m_state.SelectedLap, which the Color button works on, while OK takes all the
 * selected rows. New colours stay in m_state until OK stores them in the outing, so Cancel drops
 * them.
 */
#include "analysis/dialogs/ui/frmLapSelect.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "analysis/dialogs/ui/frmChlColor.h"
#include "shared/ui/form_util.h"

namespace analysis::dialogs::ui {

using shared::ui::place;
using shared::ui::qs;

namespace {

// No button is auto-default, so Enter in the list presses none of them; eventFilter turns that key
// into OK.
QPushButton* button(QWidget* parent, const char* name, const char* text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

std::int16_t tagOf(const QTreeWidgetItem* item) {
    return static_cast<std::int16_t>(item->data(0, Qt::UserRole).toInt());
}

}  // namespace

frmLapSelect::frmLapSelect(plot::PlotContext context, const std::string& caption, QWidget* parent)
    : QDialog(parent), m_context(context), m_display(plot::loadedLapDisplay(context)) {
    setObjectName("frmLapSelect");
    setWindowTitle("Lap Select");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(shared::ui::px(5160), shared::ui::px(3660));

    auto* lblLaps = new QLabel("&Available Laps :", this);
    lblLaps->setObjectName("lblLaps");
    place(lblLaps, 120, 60, 3000, 240);
    lvwLaps = new QTreeWidget(this);
    lvwLaps->setObjectName("lvwLaps");
    lvwLaps->setRootIsDecorated(false);
    lvwLaps->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwLaps->setSortingEnabled(false);
    // With built-in sorting off, the header must be made clickable by hand, or sectionClicked
    // would not fire and lvwLaps_ColumnClick would not run.
    lvwLaps->header()->setSectionsClickable(true);
    lvwLaps->header()->setStretchLastSection(false);
    place(lvwLaps, 120, 300, 3660, 3180);
    lblLaps->setBuddy(lvwLaps);

    cmdOK = button(this, "cmdOK", "OK");
    place(cmdOK, 3900, 300, 1095, 360);
    cmdCancel = button(this, "cmdCancel", "Cancel");
    place(cmdCancel, 3900, 780, 1095, 360);
    cmdColor = button(this, "cmdColor", "Color");
    place(cmdColor, 3900, 1260, 1095, 360);
    setTabOrder(lvwLaps, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cmdColor);

    connect(cmdOK, &QPushButton::clicked, this, &frmLapSelect::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLapSelect::reject);
    connect(cmdColor, &QPushButton::clicked, this, &frmLapSelect::cmdColor_Click);
    connect(lvwLaps, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { m_state.SelectedLap = tagOf(item); });
    connect(lvwLaps, &QTreeWidget::itemDoubleClicked, this, [this] { cmdOK_Click(); });
    connect(lvwLaps->header(), &QHeaderView::sectionClicked, this, &frmLapSelect::lvwLaps_ColumnClick);
    lvwLaps->installEventFilter(this);

    // Loading: the caller's caption, the columns, the lap colours and the first selection.
    setWindowTitle(qs(caption));
    const core::OutingRecord empty;
    // outing() may give null; an empty record then takes its place, here and in ShowLaps.
    const core::OutingRecord* o = outing();
    m_state = openLapPick(o ? *o : empty, m_display, m_context.session.Options.ShowFastLap != 0);
    QStringList headings;
    for (const char* h : kLapPickHeadings) headings << h;
    // Only the second heading varies: it is replaced by the one openLapPick chose.
    headings[1] = qs(m_state.TimeHeading);
    lvwLaps->setHeaderLabels(headings);
    for (int c = 0; c < static_cast<int>(kLapPickWidths.size()); ++c)
        lvwLaps->setColumnWidth(c, shared::ui::px(kLapPickWidths[static_cast<std::size_t>(c)]));
    ShowLaps();
    lvwLaps->setFocus();
}

void frmLapSelect::ShowLaps() {
    lvwLaps->clear();
    const core::OutingRecord empty;
    const core::OutingRecord* o = outing();
    for (const LapPickRow& r : lapPickRows(o ? *o : empty, m_display, m_state.LapColors, m_context.palette)) {
        auto* item = new QTreeWidgetItem(lvwLaps);
        for (int c = 0; c < static_cast<int>(r.Texts.size()); ++c)
            item->setText(c, qs(r.Texts[static_cast<std::size_t>(c)]));
        item->setData(0, Qt::UserRole, r.Lap);
    }
    // A list the user sorted stays sorted when it is rebuilt.
    if (m_sortColumn >= 0) lvwLaps->sortItems(m_sortColumn, m_sortOrder);
    // Runs after the sort, which moves rows, and finds the lap by its number. Clearing the list
    // dropped the selection, so the row of SelectedLap alone is selected again; with no match,
    // none is.
    for (int i = 0; i < lvwLaps->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvwLaps->topLevelItem(i);
        if (tagOf(item) != m_state.SelectedLap) continue;
        lvwLaps->clearSelection();
        lvwLaps->scrollToItem(item);
        lvwLaps->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
        break;
    }
}

void frmLapSelect::lvwLaps_ColumnClick(int column) {
    // Every click reverses the direction of the last sort, whichever column it is on.
    m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // ShowLaps repeats this sort after a colour change; a negative column there means no sort.
    m_sortColumn = column;
    lvwLaps->header()->setSortIndicatorShown(true);
    lvwLaps->header()->setSortIndicator(column, m_sortOrder);
    lvwLaps->sortItems(column, m_sortOrder);
}

bool frmLapSelect::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvwLaps && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            cmdOK_Click();
            // Return and the keypad's Enter both confirm; true stops the key here, so the list
            // does not handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmLapSelect::cmdOK_Click() {
    // Laps are gathered in the order shown, so after a sort they need not be ascending. With no
    // row selected the result is an empty list, which differs from the nullopt of a cancel.
    std::vector<std::int16_t> chosen;
    for (int i = 0; i < lvwLaps->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvwLaps->topLevelItem(i);
        if (item->isSelected()) chosen.push_back(tagOf(item));
    }
    if (core::OutingRecord* o = outing()) storeLapColors(*o, m_state.LapColors);
    m_chosen = std::move(chosen);
    accept();
}

void frmLapSelect::cmdColor_Click() {
    const std::int16_t colour = PickChannelColor(m_context, -1, false, this);
    if (colour == -1) return;
    const auto lap = static_cast<std::size_t>(m_state.SelectedLap);
    // The sign is tested on the signed value, since the cast turns -1 into a huge index. With 12
    // colours, laps 0 to 11 pass and lap 12 returns with nothing changed.
    if (m_state.SelectedLap < 0 || lap >= m_state.LapColors.size()) return;
    m_state.LapColors[lap] = colour;
    ShowLaps();
}

// Cancel, Escape and the close box all end here, so m_chosen is empty after each of them.
void frmLapSelect::reject() {
    m_chosen.reset();
    QDialog::reject();
}

std::optional<std::vector<std::int16_t>> showLapSelect(plot::PlotContext context, const std::string& caption,
                                                       QWidget* parent) {
    frmLapSelect dialog(context, caption, parent);
    // By the time exec returns after OK the colours are already stored; the caller gets back only
    // lap numbers.
    dialog.exec();
    return dialog.chosenLaps();
}

}  // namespace analysis::dialogs::ui

#include "moc_frmLapSelect.cpp"
