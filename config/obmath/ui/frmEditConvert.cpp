/*
 * Edits the stored conversion map in a list window, with a smaller dialog for one entry. A change
 * by the user goes into m_entries, which the list shows, and by column name into m_users, which
 * outlasts a new reading of the settings. A timer compares the settings with the last reading, and
 * fill() merges what is stored with m_users. Nothing is written before SaveChanges(), which looks
 * for clashes first and loads afresh afterwards. List rows hold indexes into m_entries, so the
 * list must be built anew whenever that vector changes.
 */
#include "config/obmath/ui/frmEditConvert.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "config/obmath/convert_print.h"
#include "platform/core/cp1252.h"
#include "platform/core/settings_store.h"
#include "shared/ui/print_job.h"
#include "shared/ui/printer_setup.h"
#include "platform/ui/message_box.h"
#include "platform/ui/unusable_file.h"
#include "shared/ui/form_util.h"
#include "shared/ui/heading_sort.h"

namespace config {

using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::Icon;
using platform::ui::msgBox;
using shared::ui::qs;
using shared::ui::ss;

frmNewConvert::frmNewConvert(const ConvertEntry& entry, QWidget* parent) : QDialog(parent), m_entry(entry) {
    setObjectName("frmNewConvert");
    setWindowTitle("Convert Names");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    txtName = new QLineEdit(qs(entry.column), this);
    txtName->setObjectName("txtName");
    txtZAQ = new QLineEdit(qs(entry.descriptor), this);
    txtZAQ->setObjectName("txtZAQ");
    cboRate = new QComboBox(this);
    cboRate->setObjectName("cboRate");
    for (const RateChoice& r : kRateChoices) cboRate->addItem(qs(r.period));
    cboRate->setCurrentIndex(static_cast<int>(kDefaultRateChoice));
    // Only leading blanks are removed here; EditConvert() has already cut the trailing ones. A
    // period that equals none of the choices leaves the default selected.
    const QString period = qs(platform::trimLeft(entry.period));
    for (int i = 0; i < cboRate->count(); ++i) {
        if (cboRate->itemText(i) == period) {
            cboRate->setCurrentIndex(i);
            break;
        }
    }
    form->addRow("Channel :", txtName);
    form->addRow("ZAQ Name :", txtZAQ);
    form->addRow("Rate  (sec) :", cboRate);
    layout->addLayout(form);
    txtName->selectAll();
    // What the user edits, told by the controls' own edit signals: focus passing through is none.
    m_followed.watch(txtName, txtZAQ, cboRate);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("cmdOK");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_entry.column = ss(txtName->text());
        m_entry.descriptor = ss(txtZAQ->text());
        // A distance descriptor has its period fixed at "0.1", whatever rate was picked.
        m_entry.period = isDistanceName(m_entry.descriptor) ? "0.1" : ss(cboRate->currentText());
        m_confirmed = true;
        done(QDialog::Accepted);
    });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

bool frmNewConvert::userEdited() const {
    return m_followed.touched(txtName) || m_followed.touched(txtZAQ) || m_followed.touched(cboRate);
}

void frmNewConvert::reject() {
    // The caller tells OK from Cancel by this flag and not by the result of the dialog.
    m_confirmed = false;
    QDialog::reject();
}

frmEditConvert::frmEditConvert(platform::SettingsStore& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
    setObjectName("frmEditConvert");
    setWindowTitle("Edit Convert");
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    QMenu* file = bar->addMenu("&File");
    file->addAction("&Save Changes", QKeySequence("Ctrl+S"), this, [this] {
        if (SaveChanges()) {
            // The save has just been made, so closeEvent() is told not to ask about it.
            m_closeChecked = true;
            close();
        }
    });
    file->addAction("Print Set&up", this, [this] {
        // A true result from the setup goes straight on to printing.
        if (shared::ui::ShowPrinterSetup(printer.get(), this)) PrintConverts();
    });
    file->addAction("&Print", QKeySequence("Ctrl+P"), this, [this] { PrintConverts(); });
    file->addAction("E&xit", QKeySequence("Ctrl+Q"), this, [this] { close(); });
    QMenu* edit = bar->addMenu("&Edit");
    edit->addAction("&Create", QKeySequence("Ctrl+C"), this, [this] { AddConvert(); });
    edit->addAction("&Edit", this, [this] { EditConvert(); });
    edit->addAction("&Delete", QKeySequence("Ctrl+D"), this, [this] { DeleteRecord(selectedEntry()); });
    bar->addMenu("&Help")->addAction("&About", this, [this] {
        if (showAbout) showAbout();
    });
    lvwConvert = new QTreeWidget(this);
    lvwConvert->setObjectName("lvwConvert");
    lvwConvert->setRootIsDecorated(false);
    lvwConvert->setHeaderLabels({"Channel", "ZAQ Name", "Rate"});
    lvwConvert->setColumnWidth(0, shared::ui::px(2400));
    lvwConvert->setColumnWidth(1, shared::ui::px(2400));
    lvwConvert->setColumnWidth(2, shared::ui::px(800));
    lvwConvert->setMinimumSize(shared::ui::px(6000), shared::ui::px(4000));
    shared::ui::sortOnHeadingClicks(lvwConvert, true);
    layout->addWidget(lvwConvert);
    connect(lvwConvert, &QTreeWidget::itemDoubleClicked, this, [this] { EditConvert(); });
    lvwConvert->installEventFilter(this);
    LoadConvertNames();
    // Another program (another copy, the conversion) stores entries in the settings: the window
    // reads them again at its own tick while it stands.
    m_followTimer = new QTimer(this);
    m_followTimer->setInterval(1000);
    connect(m_followTimer, &QTimer::timeout, this, &frmEditConvert::followSettings);
    m_followTimer->start();
}

frmEditConvert::~frmEditConvert() = default;

void frmEditConvert::LoadConvertNames() {
    // Everything the user set is forgotten before the refill; an entry left in m_users could
    // otherwise be laid over the stored one again.
    m_changed = false;
    m_users.clear();
    m_columns.clear();
    m_followed = shared::ui::FollowedControls();
    // Taken before fill() reads the entries themselves. If another program writes between the two
    // readings, m_read is the older one, so the next tick sees a difference and fills again.
    m_read = config::ConvertMapAsStored(m_settings);
    m_followed.refill([this] { fill(); });
}

namespace {

// The same wording goes to m_followed as the stored text and to the clash question as the user's
// text, so blanks around a value make no difference. A descriptor "Speed" with a blank period
// gives just "Speed", without the comma.
std::string wordsOf(const std::optional<ConvertEntry>& e) {
    if (!e) return "nothing";
    const std::string period(platform::trim(e->period));
    return std::string(platform::trimRight(e->descriptor)) + (period.empty() ? "" : ", " + period);
}

}  // namespace

std::string frmEditConvert::entryWords(const std::string& column) const {
    // The user's own setting comes first, so a column the user removed reads "nothing" rather than
    // falling through to m_entries.
    if (const auto user = m_users.find(column); user != m_users.end()) return wordsOf(user->second);
    for (const auto& e : m_entries)
        if (platform::trimRight(e.column) == column) return wordsOf(e);
    return wordsOf(std::nullopt);
}

void frmEditConvert::fill() {
    const std::string section(kConvertSection);
    std::vector<ConvertEntry> shown;
    std::set<std::string> stored;
    for (const auto& e : config::LoadConvertNames(m_settings)) {
        const std::string column(platform::trimRight(e.column));
        stored.insert(column);
        // Columns are only added here, so one that later vanishes from the settings can still be
        // reported to m_followed as "nothing" below.
        m_columns.insert(column);
        const bool follows = m_followed.filled(column, column, wordsOf(e), section);
        const auto user = m_users.find(column);
        // The stored entry is shown if m_followed lets the column follow or the user never set it.
        // Otherwise the user's entry takes its place, and where the user removed it neither branch
        // runs: a stored "Spd" that was deleted here stays out of the list.
        if (follows || user == m_users.end()) {
            shown.push_back(e);
        } else if (user->second) {
            shown.push_back(*user->second);
        }
    }
    // Entries no longer stored, and those the user added.
    for (const auto& column : m_columns)
        if (!stored.count(column)) (void)m_followed.filled(column, column, wordsOf(std::nullopt), section);
    // These come after the stored entries, in order of column name because m_users is a sorted
    // map. A removal of a column that is not stored adds nothing.
    for (const auto& [column, entry] : m_users)
        if (!stored.count(column) && entry) shown.push_back(*entry);
    m_entries = std::move(shown);
    // The indexes held by the old rows no longer fit the new vector, so the rows are replaced at
    // once.
    ShowConvertNames();
}

void frmEditConvert::followSettings() {
    auto read = config::ConvertMapAsStored(m_settings);
    // An unchanged map ends here, so a tick does not rebuild the list under the user each second.
    if (read.section == m_read.section && read.values == m_read.values) return;
    m_read = std::move(read);
    m_followed.refill([this] { fill(); });
}

void frmEditConvert::userSet(const std::string& column, std::optional<ConvertEntry> entry) {
    // A removal is kept as an empty value and not erased from the map; without that mark the next
    // fill() would bring the stored entry back.
    m_users[column] = std::move(entry);
    m_columns.insert(column);
    m_followed.touch(column);
}

void frmEditConvert::ShowConvertNames() {
    // The entry selected stays selected when the list is shown anew.
    const QTreeWidgetItem* current = lvwConvert->currentItem();
    // Copied before clear(), which deletes the item that current points to.
    const QString selected = current ? current->text(0) : QString();
    lvwConvert->clear();
    QTreeWidgetItem* first = nullptr;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const auto& e = m_entries[i];
        auto* row = new QTreeWidgetItem(lvwConvert,
                                        {qs(e.column), qs(e.descriptor), qs(platform::trimLeft(e.period))});
        // The index goes with the row because a click on a heading can reorder rows while
        // m_entries keeps its order.
        row->setData(0, Qt::UserRole, static_cast<int>(i));
        if (!first) first = row;
    }
    // The top row is the fallback when the former selection is gone, for example after its entry
    // was deleted or renamed. The loop below then moves to the row with the same column text, if
    // there is one.
    if (first) lvwConvert->setCurrentItem(lvwConvert->topLevelItem(0));
    for (int row = 0; row < lvwConvert->topLevelItemCount(); ++row)
        if (!selected.isEmpty() && lvwConvert->topLevelItem(row)->text(0) == selected)
            lvwConvert->setCurrentItem(lvwConvert->topLevelItem(row));
}

int frmEditConvert::selectedEntry() const {
    const QTreeWidgetItem* item = lvwConvert->currentItem();
    // An index into m_entries, not a row number; -1 when nothing is selected.
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void frmEditConvert::editEntry(const ConvertEntry& start, int at) {
    frmNewConvert dialog(start, this);
    runDialog(dialog);
    // A Cancel, or an OK of an entry whose controls the user did not edit, is no edit: the map and its
    // changed mark stay as they were (nothing to ask about at close, and another program's save of the
    // entry stands). A value the user typed, even typed back to what it showed, is the user's.
    if (!dialog.confirmed()) return;
    // A new entry is exempt from this test: OK on the untouched "New Name" still adds it.
    if (at >= 0 && !dialog.userEdited()) return;
    ConvertEntry e = dialog.entry();
    // Trailing blanks are cut so that the column is the same key that fill() and entryWords() look
    // up.
    e.column = platform::trimRight(e.column);
    e.descriptor = platform::trimRight(e.descriptor);
    e.period = platform::trimRight(e.period);
    // The entry the user set; one renamed removes the entry of its former name.
    if (at < 0) {
        m_entries.push_back(e);
    } else {
        // The former name has to be read before the entry is overwritten below.
        const std::string before(platform::trimRight(m_entries[static_cast<std::size_t>(at)].column));
        // Renaming "Spd" to "Speed" leaves two records in m_users: "Spd" as removed and, after the
        // call further down, "Speed" with the entry.
        if (before != e.column) userSet(before, std::nullopt);
        m_entries[static_cast<std::size_t>(at)] = e;
    }
    userSet(e.column, e);
    m_changed = true;
    ShowConvertNames();
}

void frmEditConvert::AddConvert() {
    if (selectedEntry() < 0) return;
    // The -1 marks an entry that is not in m_entries yet, so editEntry() appends it.
    editEntry({"New Name", "", "0.1"}, -1);
}

void frmEditConvert::EditConvert() {
    const int at = selectedEntry();
    if (at < 0) return;
    const auto& e = m_entries[static_cast<std::size_t>(at)];
    // A trimmed copy is handed over, so the text boxes open without padding and the period can
    // match a rate choice.
    editEntry({std::string(platform::trimRight(e.column)), std::string(platform::trimRight(e.descriptor)),
               std::string(platform::trimRight(e.period))},
              at);
}

void frmEditConvert::DeleteRecord(int entry) {
    // The menu and the Delete key pass selectedEntry() unchecked, so -1 for no selection has to
    // end here.
    if (entry < 0 || static_cast<std::size_t>(entry) >= m_entries.size()) return;
    // The removal is recorded before the erase, while the index still leads to the entry's name.
    // The settings keep the entry until a save.
    userSet(std::string(platform::trimRight(m_entries[static_cast<std::size_t>(entry)].column)),
            std::nullopt);
    m_entries.erase(m_entries.begin() + entry);
    m_changed = true;
    ShowConvertNames();
}

bool frmEditConvert::SaveChanges() {
    // Checked against the map as stored now: an entry the user set that another program changed
    // since is asked about, naming it and both texts; No writes nothing and leaves the window open
    // as edited. Every other entry follows the map as stored.
    followSettings();
    // The check comes after followSettings(), so it weighs the user's entries against the latest
    // reading.
    const auto changed =
        m_followed.changedMeanwhile(m_settings.path(), std::string(kConvertSection),
                                    [this](const std::string& key) { return entryWords(key); });
    if (!shared::ui::FollowedControls::keepUsersValues(changed, "Save Convert")) return false;
    const auto saved = platform::ui::writeAskingToReplace(
        [&](const platform::WriteIntent& intent) {
            // m_read goes along as the state these entries were based on, so the save can be
            // weighed against what is stored at that moment.
            return SaveConvertMap(m_settings, m_read, m_entries, intent);
        },
        QStringLiteral("the entries as set here"), QStringLiteral("Save Convert"));
    // Two outcomes are kept apart: no result at all ends quietly, while a result that holds a
    // failure has its message shown. Both return false and leave the edits and m_changed in place.
    if (!saved) return false;
    if (!*saved) {
        msgBox(qs(saved->message()), Buttons::OkOnly, Icon::Exclamation, "Save Convert");
        return false;
    }
    // The map as it now stands, another program's entries with it.
    LoadConvertNames();
    return true;
}

void frmEditConvert::PrintConverts() {
    // The page is drawn from m_entries, so changes not yet saved are printed too.
    shared::ui::runPrintJob(printer.get(), this, "Convert Names.pdf",
                            [this](platform::ui::DrawSurface& page, const std::function<void()>& newPage) {
                                config::PrintConverts(page, {kOnboardPrintTop, newPage}, m_entries);
                            });
}

bool frmEditConvert::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvwConvert && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EditConvert();
            return true;
        }
        if (key == Qt::Key_Delete) {
            DeleteRecord(selectedEntry());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmEditConvert::closeEvent(QCloseEvent* event) {
    if (!m_closeChecked && m_changed) {
        const auto answer = msgBox("Save Convert Changes ?", Buttons::YesNo, Icon::Question, "Save Convert");
        // Yes with a save that did not go through keeps the window open with its edits; No lets it
        // close and drops them.
        if (answer == Answer::Yes && !SaveChanges()) {
            event->ignore();
            return;
        }
    }
    // The mark serves one close only, so a window shown again asks about later changes.
    m_closeChecked = false;
    // QDialog::closeEvent() is not called, because it would call reject(), which in this class is
    // close() again.
    event->accept();
}

}  // namespace config

#include "moc_frmEditConvert.cpp"
