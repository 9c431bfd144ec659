/*
 * Builds small modal-style forms from two shared helpers, one for a labelled edit and one for the
 * OK and Cancel buttons. Dialogs that take numbers override accept: they parse their fields first,
 * store the result in a member and only then close, so a refused entry keeps the dialog open. The
 * text dialogs check nothing and hand out what their edit holds. Qt's parent-child ownership frees
 * the widgets, so the member pointers are not deleted here.
 */
#include "logpull/ui/dialogs.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

#include "platform/ui/message_box.h"

namespace logpull::ui {

namespace {

QLineEdit* addEdit(QFormLayout* form, const QString& label, const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    form->addRow(label, edit);
    return edit;
}

// Connecting to QDialog::accept still calls the virtual method, so a dialog that overrides accept
// gets to check its fields before it closes. The button text can change, while the object names
// stay btnOK and btnCancel.
QDialogButtonBox* addButtons(QDialog* dialog, QLayout* layout, const QString& okText = QStringLiteral("OK")) {
    auto* box = new QDialogButtonBox(dialog);
    auto* ok = box->addButton(okText, QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("btnCancel"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(box);
    return box;
}

}  // namespace

// Gives the number only when the whole trimmed text is one, so " 12 " yields 12, while an empty
// field, "1.5" or a number too large for int gets the first message. Both ends of the range are
// allowed: with 0 to 65535, 65535 passes and 65536 gets the range message. The message has been
// shown by the time the caller sees nothing, so callers just return.
std::optional<int> integerField(const QString& text, std::optional<std::pair<int, int>> range) {
    auto refuse = [](const QString& message) {
        platform::ui::msgBox(message, platform::ui::Buttons::OkOnly, platform::ui::Icon::Exclamation,
                             QStringLiteral("Logpull"));
        return std::nullopt;
    };
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) return refuse(QStringLiteral("Please enter an integer."));
    if (range && (v < range->first || v > range->second)) {
        return refuse(QStringLiteral("Please enter an integer between %1 and %2.")
                          .arg(range->first)
                          .arg(range->second));
    }
    return v;
}

CWindowTitleDlg::CWindowTitleDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Enter window name"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_edit = addEdit(form, QStringLiteral("Window Name:"), QStringLiteral("edt1042"), this);
    addButtons(this, layout);
}

void CWindowTitleDlg::setWindowNameText(const QString& text) { m_edit->setText(text); }
QString CWindowTitleDlg::windowNameText() const { return m_edit->text(); }

CDatumDlg::CDatumDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Write Data"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Format"), this);
    auto* groupLayout = new QVBoxLayout(group);
    const char* names[4] = {"Hex", "ASCII", "Dec", "Bin"};
    const char* ids[4] = {"opt1037", "opt1036", "opt1038", "opt1039"};
    // The button index is cast to and from DataFormat in setFormat and format, so the order of the
    // names must follow the values of that enum. The object names do not run in the same order.
    for (int i = 0; i < 4; ++i) {
        m_buttons[i] = new QRadioButton(QString::fromLatin1(names[i]), group);
        m_buttons[i]->setObjectName(QString::fromLatin1(ids[i]));
        groupLayout->addWidget(m_buttons[i]);
    }
    m_buttons[0]->setChecked(true);
    layout->addWidget(group);
    auto* data = new QGroupBox(QStringLiteral("Data"), this);
    auto* dataLayout = new QVBoxLayout(data);
    m_edit = new QLineEdit(data);
    m_edit->setObjectName(QStringLiteral("edt1035"));
    dataLayout->addWidget(m_edit);
    layout->addWidget(data);
    addButtons(this, layout);
}

// Radio buttons of one parent exclude each other, so checking this one clears the one checked
// before.
void CDatumDlg::setFormat(DataFormat format) { m_buttons[static_cast<int>(format)]->setChecked(true); }

DataFormat CDatumDlg::format() const {
    for (int i = 0; i < 4; ++i) {
        if (m_buttons[i]->isChecked()) return static_cast<DataFormat>(i);
    }
    // Reached only if no button is checked; the constructor checks the first one.
    return DataFormat::Hex;
}

void CDatumDlg::setDataText(const QString& text) { m_edit->setText(text); }
QString CDatumDlg::dataText() const { return m_edit->text(); }

CInitLcuDlg::CInitLcuDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Initialize LCU"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_edit = addEdit(form, QStringLiteral("LCU#"), QStringLiteral("edt1026"), this);
    m_edit->setText(QStringLiteral("0"));
    addButtons(this, layout);
}

// A refused entry returns before m_number changes, so loggerNumber keeps its earlier value, 0 at
// first, and the dialog stays open for another try.
void CInitLcuDlg::accept() {
    const auto v = integerField(m_edit->text(), std::pair(0, 65535));
    if (!v) return;
    m_number = *v;
    QDialog::accept();
}

CPasswordDlg::CPasswordDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Password"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_edit = addEdit(form, QStringLiteral("Password:"), QStringLiteral("edt1025"), this);
    // Only the display is masked: passwordText still returns the characters as typed.
    m_edit->setEchoMode(QLineEdit::Password);
    addButtons(this, layout);
}

void CPasswordDlg::setPasswordText(const QString& text) { m_edit->setText(text); }
QString CPasswordDlg::passwordText() const { return m_edit->text(); }

CSessionData::CSessionData(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Session Data"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Session"), this);
    auto* form = new QFormLayout(group);
    const char* labels[4] = {"Session :", "Outing :", "Lap Count :", "Pace Laps :"};
    // The fields are named edt1022 to edt1025. Other dialogs use some of these names too, so a
    // lookup by name has to start from the right dialog.
    for (int i = 0; i < 4; ++i) {
        m_edits[i] =
            addEdit(form, QString::fromLatin1(labels[i]), QStringLiteral("edt%1").arg(1022 + i), group);
    }
    layout->addWidget(group);
    addButtons(this, layout, QStringLiteral("Update"));
    // Puts a number in each field from the start, as accept refuses an empty one.
    setValues({});
}

// Keeps the values as well as showing them, so values() returns them until accept replaces them
// with what was typed.
void CSessionData::setValues(const SessionValues& v) {
    m_values = v;
    const int values[4] = {v.session, v.outing, v.lapCount, v.paceLaps};
    for (int i = 0; i < 4; ++i) m_edits[i]->setText(QString::number(values[i]));
}

// Parses all four fields before storing any. If the third is refused, m_values still holds the
// previous set and the user sees one message, not one for each bad field.
void CSessionData::accept() {
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const auto v = integerField(m_edits[i]->text());
        if (!v) return;
        values[i] = *v;
    }
    // Filled by position: the members of SessionValues must be declared in the order session,
    // outing, lap count, pace laps, the order in which setValues fills the edits.
    m_values = {values[0], values[1], values[2], values[3]};
    QDialog::accept();
}

CEntOffset::CEntOffset(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Zero channel(s)"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_edit = addEdit(form, QStringLiteral("Value :"), QStringLiteral("edt1023"), this);
    m_edit->setText(QStringLiteral("0.0"));
    addButtons(this, layout);
    // Wide enough for the window manager to show the whole title beside its buttons: the box
    // alone would be narrower.
    QFont titleFont = font();
    titleFont.setBold(true);
    // Half as much again as the bold title, plus 120 pixels: a title 100 pixels wide gives a
    // minimum of 270.
    setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) * 3 / 2 + 120);
}

void CEntOffset::accept() {
    bool ok = false;
    // QString::toFloat reads the C locale whatever the system's, so the decimal sign is a point:
    // "1.5" is taken and "1,5" refused.
    const float v = m_edit->text().trimmed().toFloat(&ok);
    if (!ok) {
        platform::ui::msgBox(QStringLiteral("Please enter a number."), platform::ui::Buttons::OkOnly,
                             platform::ui::Icon::Exclamation, QStringLiteral("Logpull"));
        return;
    }
    m_target = v;
    QDialog::accept();
}

// The parent must not be null, since its style supplies the icon; it also owns the label.
QLabel* noticeIcon(QWidget* parent) {
    auto* icon = new QLabel(parent);
    icon->setObjectName(QStringLiteral("ico135"));
    icon->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    return icon;
}

CHexFileUploadDlg::CHexFileUploadDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(noticeIcon(this));
    layout->addWidget(new QLabel(QStringLiteral("Uploading Hex file .... Please wait."), this));
}

}  // namespace logpull::ui

#include "moc_dialogs.cpp"
