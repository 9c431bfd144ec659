/*
 * Lets the user pick a macro number and type a name for it, and hands both back without writing to
 * the settings store. The choice goes out through the session's PopupChoice, which reads as
 * cancelled from loading until OK, and the name through m_text. Changing the number or a followed
 * change of the settings leads to showName, which decides between the stored name and what the
 * user typed for that number.
 */
#include "analysis/mainwindow/ui/frmSaveMacro.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "analysis/mainwindow/window_macros.h"
#include "shared/ui/form_util.h"

namespace analysis::mainwindow::ui {

using shared::ui::place;
using shared::ui::qs;
using shared::ui::ss;

namespace {
// PopupChoice's 65535: the dialog was cancelled.
constexpr std::int16_t kCancelled = -1;
}  // namespace

frmSaveMacro::frmSaveMacro(const platform::SettingsStore& store, core::AnalysisSession& session,
                           QWidget* parent)
    : QDialog(parent), m_store(store), m_session(session) {
    setObjectName("frmSaveMacro");
    setWindowTitle(kSaveMacroTitle);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(shared::ui::px(4215), shared::ui::px(2280));

    cboMacro = shared::ui::namedControl<QComboBox>(this, "cboMacro", 1560, 120, 1095, 315);
    shared::ui::captionFor(cboMacro, "&Toobar Index :", 120, 160, 1400, 255);
    auto* fraMacro = new QGroupBox("Name", this);
    fraMacro->setObjectName("fraMacro");
    place(fraMacro, 120, 600, 2535, 855);
    txtMacro = new QLineEdit(fraMacro);
    txtMacro->setObjectName("txtMacro");
    place(txtMacro, 120, 330, 2295, 315);
    cmdOK = shared::ui::namedControl<QPushButton>(this, "cmdOK", 2880, 120, 1215, 375);
    cmdOK->setText("OK");
    // Enter in the name field presses OK.
    cmdOK->setDefault(true);
    cmdCancel = shared::ui::namedControl<QPushButton>(this, "cmdCancel", 2880, 600, 1215, 375);
    cmdCancel->setText("Cancel");
    cmdCancel->setAutoDefault(false);

    connect(cmdOK, &QPushButton::clicked, this, &frmSaveMacro::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSaveMacro::reject);
    // Runs before the index signal is connected, so filling the list does not call the handler;
    // Form_Load calls it once itself.
    Form_Load();
    connect(cboMacro, &QComboBox::currentIndexChanged, this, &frmSaveMacro::cboMacro_Click);
    // textEdited fires for the user's typing but not for setText, so names put in by showName are
    // never recorded as typed.
    connect(txtMacro, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int number = cboMacro->currentIndex() + 1;
        m_typed[number] = text;
        m_names.touch(std::to_string(number));
    });
}

void frmSaveMacro::followWith(shared::ui::FileFollow* follow) {
    m_names.followWith(follow, this, [this] { showName(); });
}

void frmSaveMacro::Form_Load() {
    m_session.PopupChoice = kCancelled;
    // The list counts from 0 but macro numbers from 1: the item "0" stands for macro 1.
    for (int k = 0; k < kMacroCount; ++k) cboMacro->addItem(QString::number(k));
    cboMacro->setCurrentIndex(0);
    cboMacro_Click();
}

void frmSaveMacro::cboMacro_Click() { showName(); }

void frmSaveMacro::showName() {
    const int number = cboMacro->currentIndex() + 1;
    // A macro with no stored name shows as an empty text.
    const std::string stored = macroName(m_store, number).value_or("");
    if (m_names.filled(std::to_string(number), "Name", stored)) {
        txtMacro->setText(qs(stored));
        return;
    }
    // Typed text comes back when the user returns to its number. Text that already matches is left
    // alone, since setText would move the cursor.
    if (const auto typed = m_typed.find(number); typed != m_typed.end() && typed->second != txtMacro->text())
        txtMacro->setText(typed->second);
}

void frmSaveMacro::cmdOK_Click() {
    // The third item, shown as "2", gives 3. Only the name in the box at this moment goes into
    // m_text.
    m_session.PopupChoice = static_cast<std::int16_t>(cboMacro->currentIndex() + 1);
    m_text = ss(txtMacro->text());
    accept();
}

// Escape and the window's close button also end here, as QDialog routes both through reject.
void frmSaveMacro::reject() {
    m_session.PopupChoice = kCancelled;
    QDialog::reject();
}

}  // namespace analysis::mainwindow::ui

#include "moc_frmSaveMacro.cpp"
